/*
 * Runs short play scripts on the fixture content and checks what their UI commands do to the
 * controls. One test follows a single script whose callbacks leave their marks in a UiProbe, which
 * the script then reads back. The other feeds in scripts that must fail and looks for the reason
 * in the result's message. Both go through run(), which uses the world that the base fixture sets
 * up.
 */
#include <gtest/gtest.h>

#include "app/script/script_runner.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

class UiCommands : public ContentWorldTest {
 protected:
  // Each call makes a new runner but keeps the fixture's world, so the "scene 1" line in front
  // gives the rows of a table the same first command.
  app::ScriptResult run(const std::string& text) {
    app::ScriptRunner runner(*world);
    return runner.runText("scene 1\n" + text, "ui.play");
  }
};

// The counts add up over the script: 6 after the press, then 1106, so the hold's down and up
// together add 1100. Typed text is cut to "Zoë Q", and the callback must receive the cut text too.
TEST_F(UiCommands, PressPointerToggleAndTypeDriveTheControls) {
  const auto r = run("press Canvas/Play\n"
                     "expect Canvas/Probe UiProbe.count 6\n"
                     "pointer down Canvas/Hold\n"
                     "pointer up Canvas/Hold\n"
                     "expect Canvas/Probe UiProbe.count 1106\n"
                     "toggle Canvas/Sound off\n"
                     "expect Canvas/Probe UiProbe.flag false\n"
                     "expect Canvas/Sound/Check active false\n"
                     "type Canvas/Name \"Zoë Quinn\"\n"
                     "expect Canvas/Name InputField.text \"Zoë Q\"\n"
                     "expect Canvas/Probe UiProbe.text \"Zoë Q\"\n");
  EXPECT_TRUE(r.passed()) << r.message;
}

TEST_F(UiCommands, ControlsThatCannotBeUsedFailTheScript) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"set Canvas/Play active false\npress Canvas/Play\n", "Canvas/Play is not active"},
      {"set Canvas/Play Button.interactable false\npress Canvas/Play\n", "Button on Canvas/Play is not interactable"},
      {"press Canvas/Probe\n", "Button"},
      {"pointer down Canvas/Play\n", "Canvas/Play has nothing that takes pointer-down"},
      {"pointer sideways Canvas/Hold\n", "wants down or up, not \"sideways\""},
      {"toggle Canvas/Sound maybe\n", "wants on or off, not \"maybe\""},
      {"screenshot shot.png\n", "screenshots need window mode"},
  };
  for (const auto& c : cases) {
    const auto r = run(c.script);
    EXPECT_FALSE(r.passed()) << c.script;
    // Looks for a fragment, since the full message may say more around it.
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
}

}  // namespace
}  // namespace renovo::test
