// The scripted house tour in a real window: it must hold there as it does headless, and
// what it leaves behind must show on screen, before and after the trip to the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>

#include "platform/sprite.hpp"
#include "window/virtual_display.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

std::string describe(const Color& c) {
  std::ostringstream s;
  s << c.r << " " << c.g << " " << c.b;
  return s.str();
}

using Look = std::function<bool(const Color&)>;
// What a surface looks like under the house's light, loosely: hues, not exact colours.
const Look kPlaster = [](const Color& c) { return c.r > 0.55f && c.g > 0.5f && c.r - c.b < 0.3f && c.r - c.g < 0.12f; };
const Look kPaintedRed = [](const Color& c) { return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f; };
const Look kLeafPaper = [](const Color& c) { return c.g > c.r + 0.05f && c.g > c.b; };
const Look kArmchairBlue = [](const Color& c) { return c.b > c.r + 0.2f; };
const Look kBoards = [](const Color& c) { return c.r > c.b + 0.25f && c.r < 0.9f; };
const Look kTiles = [](const Color& c) { return c.r > 0.75f && c.g > 0.75f && c.b > 0.7f; };

class HouseTourWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display->ready()) << "Xvfb did not start";
    dir = fs::path(::testing::TempDir()) / ("renovo-house-tour-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    display.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  std::unique_ptr<VirtualDisplay> display;
  fs::path dir;
};

TEST_F(HouseTourWindow, HoldsInAWindowAndTheHouseShowsAsItWasLeft) {
  // The tour's marks become screenshots, as scripts/house-tour-window makes them.
  std::ifstream in(fs::path(RENOVO_TEST_DIR) / "play" / "house_tour.play");
  ASSERT_TRUE(in) << "no tour";
  const std::string tour((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string script = std::regex_replace(tour, std::regex("^# screenshot: ([A-Za-z0-9_-]+)$", std::regex::multiline),
                                                "screenshot \"" + dir.string() + "/$1.png\"");
  ASSERT_NE(script, tour) << "the tour marks no screenshots";
  std::ofstream(dir / "tour.play") << script;

  const RunResult r = runGame("DISPLAY=" + display->name(), "--data-dir " + (dir / "data").string() + " --log " +
                                                                (dir / "game.log").string() + " --script " +
                                                                (dir / "tour.play").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;

  struct Shot {
    const char* name;
    std::shared_ptr<Sprite> picture;
  };
  std::vector<Shot> shots = {{"lounge-dirty", nullptr},
                             {"lounge-cleared", nullptr},
                             {"lounge-finished", nullptr},
                             {"lounge-after-return", nullptr}};
  for (auto& s : shots) {
    s.picture = readScreenshot((dir / (std::string(s.name) + ".png")).string());
    ASSERT_TRUE(s.picture) << s.name << " was not written";
    ASSERT_EQ(s.picture->width(), 1280) << s.name;
    ASSERT_EQ(s.picture->height(), 720) << s.name;
  }

  // The lounge from its south-east corner: the west wall (with the window) on the left,
  // the north wall on the right. Pixels from the top left, clear of the screen's buttons.
  struct Probe {
    const char* what;
    int x, y;
    Look dirty, cleared, finished, afterReturn;
  };
  const Probe probes[] = {
      {"the armchair, then the west wall under the window", 420, 340, kArmchairBlue, kPlaster, kLeafPaper, kLeafPaper},
      {"the west wall beside the window", 560, 200, kPlaster, kPlaster, kLeafPaper, kLeafPaper},
      {"the north wall above the sofa", 900, 200, kPlaster, kPlaster, kPaintedRed, kPaintedRed},
      {"the floor in front", 560, 620, kBoards, kBoards, kTiles, kTiles},
  };
  for (const Probe& p : probes) {
    const Look* looks[] = {&p.dirty, &p.cleared, &p.finished, &p.afterReturn};
    for (std::size_t i = 0; i < shots.size(); ++i) {
      const Color c = shots[i].picture->pixel(p.x, p.y);
      EXPECT_TRUE((*looks[i])(c)) << p.what << " in " << shots[i].name << ": " << describe(c);
    }
  }
}

}  // namespace
}  // namespace renovo::test
