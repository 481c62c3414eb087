// What a player sees of an alert and of the hold button while it fills, in a real window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sprite.hpp"
#include "window/virtual_display.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

// (x, y) in pixels from the bottom left.
Color at(const Sprite& s, int x, int y) { return s.pixel(x, s.height() - 1 - y); }

void expectNear(const Color& found, const Color& want, const char* where) {
  EXPECT_NEAR(found.r, want.r, 0.04f) << where;
  EXPECT_NEAR(found.g, want.g, 0.04f) << where;
  EXPECT_NEAR(found.b, want.b, 0.04f) << where;
}

class NotifyViewsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display->ready()) << "Xvfb did not start";
    dir = fs::path(::testing::TempDir()) / ("renovo-notify-views-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    display.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }
  // The game's own content, so the game scene and the "AlertCanvas" template are the shipped ones.
  RunResult play(const std::string& script) {
    std::ofstream(dir / "case.play") << script;
    return runGame("DISPLAY=" + display->name(),
                   "--data-dir " + (dir / "data").string() + " --script " + (dir / "case.play").string());
  }
  std::string shot(const std::string& name) const { return (dir / (name + ".png")).string(); }
  // Kept for a person to look at when RENOVO_SHOTS names a folder.
  void keep(const std::string& name) const {
    if (const char* folder = std::getenv("RENOVO_SHOTS"); folder && *folder) {
      fs::create_directories(folder);
      fs::copy_file(shot(name), fs::path(folder) / (name + ".png"), fs::copy_options::overwrite_existing);
    }
  }

  std::unique_ptr<VirtualDisplay> display;
  fs::path dir;
};

TEST_F(NotifyViewsWindow, AnAlertDimsTheScreenAndShowsItsCardWithOkAndCancel) {
  const RunResult r = play("scene 1\nframes 2\npress Canvas/Tutorial/Start\nalert \"Leave without saving?\"\nframes 2\n"
                           "screenshot " + shot("alert") + "\npress \"AlertCanvas(Clone)/AlertView/Panel/CancelButton\"\n"
                           "expect-log \"Alert Cancel\"\nframes 2\nscreenshot " + shot("alert-closed") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  keep("alert");
  auto alert = readScreenshot(shot("alert")), closed = readScreenshot(shot("alert-closed"));
  ASSERT_TRUE(alert && closed);
  // The card (620 x 320 canvas units at the 1280 x 720 reference) in the middle of the
  // screen, from 200 to 520 up; its buttons' centres 60 above its bottom, 110 either side.
  expectNear(at(*alert, 640, 480), Color(0.1f, 0.1f, 0.14f, 1), "the card, near its top");
  expectNear(at(*alert, 640 - 110 - 60, 260), Color(0.15f, 0.55f, 0.3f, 1), "the OK button, left");
  expectNear(at(*alert, 640 + 110 + 60, 260), Color(0.6f, 0.2f, 0.2f, 1), "the Cancel button, right");
  // Outside the card the scene shows through the dimming, darker than without it.
  const Color dimmed = at(*alert, 100, 650), clear = at(*closed, 100, 650);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 0.8f * (clear.r + clear.g + clear.b)) << "the dimmed backdrop";
  EXPECT_GT(std::abs(at(*closed, 640 - 170, 260).g - 0.55f), 0.1f) << "the OK button is gone";
}

TEST_F(NotifyViewsWindow, TheHoldButtonShowsAGreenRingThatFillsClockwiseFromTheTopUntilLifted) {
  const RunResult r = play("scene 1\nframes 2\npress Canvas/Tutorial/Start\naim \"House/Litter/Soda Can\"\n"
                           "pointer down Canvas/Hold\nrun 0.9\nscreenshot " + shot("hold-filling") + "\n"
                           "pointer up Canvas/Hold\nframes 2\nexpect Canvas/Hold/Indicator active false\n"
                           "screenshot " + shot("hold-done") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  keep("hold-filling");
  auto filling = readScreenshot(shot("hold-filling")), done = readScreenshot(shot("hold-done"));
  ASSERT_TRUE(filling && done);
  // The button: 120 units square, its right edge 44 from the screen's, its bottom 120 up.
  const int cx = 1280 - 44 - 60, cy = 120 + 60;
  const Color green(0.35f, 0.85f, 0.45f, 1), blue(0.15f, 0.4f, 0.85f, 1);
  // About 0.6 of a turn filled. The window's clock is real, so a loaded machine may be
  // anywhere from a third of a second to a little past 0.9 into the hold: an eighth of a
  // turn from the top is green, eleven twelfths of a turn still the dark ground.
  expectNear(at(*filling, cx + 25, cy + 25), green, "an eighth of a turn, filled");
  expectNear(at(*filling, cx - 15, cy + 26), Color(0.05f, 0.12f, 0.3f, 1), "eleven twelfths of a turn, not yet");
  // Lifted on the item, the indicator goes and the button shows its own colour.
  expectNear(at(*done, cx + 25, cy + 25), blue, "after the hold");
}

}  // namespace
}  // namespace renovo::test
