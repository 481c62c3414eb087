// A callback binding and the script runner's `call` read the same argument text by the same
// rules and resolve CLASS.OPERATION the same way, with the same messages.
#include <gtest/gtest.h>

#include "app/script/script_runner.hpp"
#include "platform/callbacks.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

// Keeps one UiProbe in the world and runs the same text against it twice, through bound() and
// through called(). Both reset the probe before they run, so state() has to be read after the one
// and before the other.
class BindingArguments : public ContentWorldTest {
 protected:
  void SetUp() override {
    ContentWorldTest::SetUp();
    GameObject* o = make("Probe");
    probe = o->addComponent<UiProbe>();
  }
  // The object is shown again as well, since the SetActive case hides it and the next run would
  // otherwise start out hidden.
  void reset() {
    probe->count = 0;
    probe->number = 0;
    probe->flag = false;
    probe->text.clear();
    probe->gameObject().setActive(true);
  }
  // What a binding "Probe CALL" did: "" when it ran, else its logged reason.
  std::string bound(const std::string& call) {
    reset();
    // Lines captured earlier are dropped, so a reason found below belongs to this call.
    Log::clearCapture();
    CallbackList list;
    list.bindings = {"Probe " + call};
    list.invoke(nullptr);
    // What follows this prefix is returned and compared whole, so a message with a word too many
    // fails as well.
    const std::string prefix = "Callback \"Probe " + call + "\" cannot run: ";
    for (const auto& l : Log::captured())
      if (l.starts_with(prefix)) return l.substr(prefix.size());
    return "";
  }
  // What `call Probe CALL` did: "" when it held, else the reason it failed.
  std::string called(const std::string& call) {
    reset();
    app::ScriptRunner runner(*world);
    const app::ScriptResult r = runner.runText("call Probe " + call + "\n", "s");
    const std::string prefix = "s:1: call Probe " + call + ": ";
    if (r.passed()) return "";
    // A message with some other prefix comes back in full, so the failed comparison shows what was
    // really said.
    return r.message.starts_with(prefix) ? r.message.substr(prefix.size()) : r.message;
  }
  std::string state() const {
    // std::to_string writes six decimals, so 2.5 reads 2.500000. The space before the text is
    // there even when the text is empty: such a state ends in a space, and a hidden object without
    // text has two spaces before "hidden".
    return std::to_string(probe->count) + " " + std::to_string(probe->number) + " " + (probe->flag ? "on" : "off") +
           " " + probe->text + (probe->gameObject().activeSelf() ? "" : " hidden");
  }
  UiProbe* probe = nullptr;
};

TEST_F(BindingArguments, TheSameTextMeansTheSameInABindingAndInAScript) {
  // The large numbers sit just past the types' limits: 4294967296 is 2^32, which would turn into 0
  // if cut to 32 bits, and 99999999999999999999 does not fit in 64 bits either. 1e39 fits a double
  // but not a float, and 1e400 fits neither.
  const struct {
    const char* call;
    const char* error;  // "" when it runs
    const char* state;  // what it leaves, when it runs
  } cases[] = {
      {"UiProbe.Add +3", "", "3 0.000000 off "},
      {"UiProbe.Add -3", "", "-3 0.000000 off "},
      {"UiProbe.Add 2147483647", "", "2147483647 0.000000 off "},
      {"UiProbe.Add 4294967296", "\"4294967296\" is not an integer from -2147483648 to 2147483647", ""},
      {"UiProbe.Add 99999999999999999999", "\"99999999999999999999\" is not an integer from -2147483648 to 2147483647",
       ""},
      {"UiProbe.Add 0x5", "\"0x5\" is not an integer", ""},
      {"UiProbe.Add 1.5", "\"1.5\" is not an integer", ""},
      {"UiProbe.Add ++3", "\"++3\" is not an integer", ""},
      {"UiProbe.SetNumber +2.5", "", "0 2.500000 off "},
      {"UiProbe.SetNumber 1e-3", "", "0 0.001000 off "},
      {"UiProbe.SetNumber 1e39", "\"1e39\" is out of range for a float", ""},
      {"UiProbe.SetNumber 1e400", "\"1e400\" is out of range for a float", ""},
      {"UiProbe.SetNumber inf", "\"inf\" is not a number", ""},
      {"UiProbe.SetNumber nan", "\"nan\" is not a number", ""},
      {"UiProbe.SetFlag True", "", "0 0.000000 on "},
      {"UiProbe.SetFlag yes", "\"yes\" is not true or false", ""},
      {"UiProbe.SetText none", "", "0 0.000000 off none"},
      {"GameObject.SetActive false", "", "0 0.000000 off  hidden"},
      // Resolving CLASS.OPERATION.
      {"Nope.Hit", "no component class \"Nope\"", ""},
      {"Button.Press", "\"Probe\" has no Button (it has UiProbe)", ""},
      {"UiProbe.Jump", "UiProbe has no operation \"Jump\" (its operations: Hit, Add, SetFlag, SetNumber, SetText)", ""},
      {"UiProbe.Hit 3", "UiProbe.Hit takes no argument", ""},
      {"GameObject.Destroy", "GameObject has no operation \"Destroy\" (it has SetActive)", ""},
  };
  for (const auto& c : cases) {
    const std::string fromBinding = bound(c.call);
    const std::string afterBinding = state();
    const std::string fromScript = called(c.call);
    const std::string afterScript = state();
    EXPECT_EQ(fromBinding, c.error) << "binding " << c.call;
    EXPECT_EQ(fromScript, c.error) << "call " << c.call;
    // An empty error marks a case that must run, and its state is compared after both ways of
    // calling.
    if (*c.error == '\0') {
      EXPECT_EQ(afterBinding, c.state) << "binding " << c.call;
      EXPECT_EQ(afterScript, c.state) << "call " << c.call;
    } else {
      // Both runs began with a reset, so this is the state of a probe that nothing has touched.
      EXPECT_EQ(afterBinding, "0 0.000000 off ") << "a refused binding changes nothing: " << c.call;
      EXPECT_EQ(afterScript, "0 0.000000 off ") << "a refused call changes nothing: " << c.call;
    }
  }
}

}  // namespace
}  // namespace renovo::test
