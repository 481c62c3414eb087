// Real mouse clicks, through the X server, on a window of the shipped game: the
// countdown's interstitial has its close button right where the game screen's Pause
// button is, on a canvas the countdown raised to the top sorting order; a click there
// closes the ad without pausing, and once the ad has gone the same click pauses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "window/virtual_display.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

bool xdotoolInstalled() { return std::system("command -v xdotool > /dev/null 2>&1") == 0; }

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ModalClicks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    if (!xdotoolInstalled()) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
    display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display->ready()) << "Xvfb did not start";
    dir = fs::path(::testing::TempDir()) / ("renovo-modal-clicks-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    display.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }
  // Waits for the game's log to say `line`, then clicks the left button at (x, y) of the
  // window (pixels from its top left). False when the line never came.
  bool clickWhenLogged(const std::string& line, int x, int y) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (readAll(dir / "game.log").find(line) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || finished) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string command = "DISPLAY=" + display->name() + " xdotool search --sync --name '^Renovo$' " +
                                "mousemove --window %1 --sync " + std::to_string(x) + " " + std::to_string(y) +
                                " click 1 > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  std::unique_ptr<VirtualDisplay> display;
  fs::path dir;
  std::atomic<bool> finished{false};
};

TEST_F(ModalClicks, TheInterstitialsCloseButtonOverPauseClosesTheAdAndPausesNothing) {
  // Pause spans 1116..1256 x 16..72 from the window's top left (its top right corner, at
  // 1280 x 720); the ad's close button is a 64-pixel square centred 48 pixels in from it.
  const int x = 1232, y = 48;
  std::ofstream(dir / "case.play") << "scene 1\n"
                                      "run 1\n"
                                      "press Canvas/Tutorial/Start\n"
                                      "wait-ad interstitial 60\n"
                                      // The countdown raises the game's canvas to the top order first.
                                      "call Controllers Game_Handler.ShowAdHere\n"
                                      "expect Canvas Canvas.sortingOrder 32767\n"
                                      "within 30 expect-ad interstitial\n"
                                      "frames 2\n"
                                      "log \"click the close button\"\n"
                                      "within 120 expect-ad none\n"
                                      "frames 3\n"
                                      "expect \"Canvas/Pause Panel\" active false\n"
                                      "expect-no-log \"resume game\"\n"
                                      "log \"click Pause\"\n"
                                      "within 120 expect \"Canvas/Pause Panel\" active true\n";
  bool closeClicked = false, pauseClicked = false;
  std::thread clicker([&] {
    closeClicked = clickWhenLogged("click the close button", x, y);
    pauseClicked = closeClicked && clickWhenLogged("click Pause", x, y);
  });
  const RunResult r = runGame("DISPLAY=" + display->name(), "--content " RENOVO_SOURCE_DIR "/content --data-dir " +
                                                             (dir / "data").string() + " --log " +
                                                             (dir / "game.log").string() + " --script " +
                                                             (dir / "case.play").string());
  finished = true;
  clicker.join();
  EXPECT_TRUE(closeClicked) << readAll(dir / "game.log");
  EXPECT_TRUE(pauseClicked);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
}  // namespace renovo::test
