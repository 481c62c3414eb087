#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "device/sqlite_settings_store.hpp"
#include "platform/camera.hpp"
#include "platform/sprite.hpp"
#include "ui/ui_probe.hpp"
#include "window/virtual_display.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

const std::string kContent = RENOVO_TEST_DIR "/render/content";

// A pixel at screen point p (pixels from the bottom left) of a 1280 x 720 picture.
Color at(const Sprite& s, Vec2 p) { return s.pixel(static_cast<int>(p.x), s.height() - 1 - static_cast<int>(p.y)); }

class Window : public ContentWorldTest {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    ContentWorldTest::SetUp();
    display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display->ready()) << "Xvfb did not start";
    dir = fs::path(::testing::TempDir()) / ("renovo-window-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Where the fixture's box lands on the screen, from the same camera headless.
    ASSERT_TRUE(world->loadSceneNow(0));
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    const Vec3 f = cam->worldToScreenPoint({0, 1, -0.75f});     // the front face's centre
    const Vec3 t = cam->worldToScreenPoint({0, 1.75f, -0.2f});  // on the top face
    front = {f.x, f.y};
    top = {t.x, t.y};
  }
  void TearDown() override {
    display.reset();
    if (!dir.empty()) fs::remove_all(dir);
    ContentWorldTest::TearDown();
  }
  RunResult run(const std::string& args) {
    return runGame("DISPLAY=" + display->name(),
                   "--content " + kContent + " --data-dir " + (dir / "data").string() + " " + args);
  }

  std::unique_ptr<VirtualDisplay> display;
  fs::path dir;
  Vec2 front, top;
};

TEST_F(Window, AScreenshotShowsTheLitBoxTheTextAndTheButton) {
  const std::string shot = (dir / "shot.png").string();
  const RunResult r = run("--screenshot " + shot + " --frames 5");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto png = readScreenshot(shot);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width(), 1280);
  ASSERT_EQ(png->height(), 720);

  // The box is red on both faces, and its top, facing the high sun, is brighter.
  const Color f = at(*png, front), t = at(*png, top);
  for (const Color& c : {f, t}) {
    EXPECT_GT(c.r, c.g + 0.25f);
    EXPECT_GT(c.r, c.b + 0.25f);
  }
  EXPECT_GT(t.r, f.r + 0.1f) << "top " << t.r << " front " << f.r;
  EXPECT_EQ(at(*png, {100, 300}), Color(0, 0, 0, 1));  // the black background

  // The title's white letters fill part of its rectangle, not all of it.
  int white = 0, dark = 0;
  for (int y = 620; y < 700; ++y)
    for (int x = 20; x < 420; ++x) {
      const Color c = at(*png, {x + 0.5f, y + 0.5f});
      if (c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++white;
      else if (c.r < 0.1f) ++dark;
    }
  EXPECT_GT(white, 800);
  EXPECT_GT(dark, 10000);

  // The button's colour at its centre: (0.1, 0.3, 0.9).
  const Color b = at(*png, {1120, 85});
  EXPECT_NEAR(b.r, 0.1f, 0.02f);
  EXPECT_NEAR(b.g, 0.3f, 0.02f);
  EXPECT_NEAR(b.b, 0.9f, 0.02f);
}

TEST_F(Window, AScriptPlaysInTheWindowAndItsScreenshotShowsWhatThePressDid) {
  const std::string shot = (dir / "after.png").string();
  const fs::path script = dir / "press.play";
  std::ofstream(script) << "scene 0\nframes 3\npress Canvas/Button\nexpect Box active false\nframes 2\nscreenshot "
                        << shot << "\n";
  const RunResult r = run("--script " + script.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto png = readScreenshot(shot);
  ASSERT_TRUE(png);
  EXPECT_EQ(at(*png, front), Color(0, 0, 0, 1));  // the box is gone
}

// The camera looks 25 degrees down with a 60 degree view: the horizon crosses the screen at
// y = 360 + 360 * tan 25 / tan 30, the top edge looks 5 degrees above it.
TEST_F(Window, TheSkyFillsWhatNothingCoversFromGroundBelowTheHorizonToZenithAbove) {
  const std::string shot = (dir / "sky.png").string();
  const fs::path script = dir / "sky.play";
  std::ofstream(script) << "scene 0\nset Sky active true\nframes 3\nscreenshot " << shot << "\n";
  const RunResult r = run("--script " + script.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto png = readScreenshot(shot);
  ASSERT_TRUE(png);
  const Color f = at(*png, front);
  EXPECT_GT(f.r, f.g + 0.25f) << "the sky is drawn over the box";
  struct Case {
    const char* where;
    Vec2 p;
    Color expected;
  } cases[] = {
      {"well below the horizon", {100, 300}, Color(0.9f, 0.5f, 0.1f, 1)},
      // sqrt(sin 5 degrees) of the way from the horizon's green to the zenith's blue.
      {"at the top edge", {100, 719}, Color(0, 0.7f, 0.3f, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const Color got = at(*png, c.p);
    EXPECT_NEAR(got.r, c.expected.r, 0.04f);
    EXPECT_NEAR(got.g, c.expected.g, 0.04f);
    EXPECT_NEAR(got.b, c.expected.b, 0.04f);
  }
}

// The 3D view drawn at half size: the same scene at the same places, its edges coarser,
// the UI exactly as sharp as at full size.
TEST_F(Window, AtHalfRenderScaleTheViewKeepsItsColoursAndTheUiStaysSharp) {
  const std::string fullShot = (dir / "full.png").string(), halfShot = (dir / "half.png").string();
  ASSERT_EQ(run("--screenshot " + fullShot + " --frames 3").exitCode, 0);
  const RunResult r = run("--render-scale 0.5 --screenshot " + halfShot + " --frames 3");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto full = readScreenshot(fullShot), half = readScreenshot(halfShot);
  ASSERT_TRUE(full && half);
  ASSERT_EQ(half->width(), 1280);
  ASSERT_EQ(half->height(), 720);

  const Color f = at(*half, front), t = at(*half, top);
  EXPECT_GT(f.r, f.g + 0.25f);
  EXPECT_GT(t.r, f.r + 0.1f) << "top " << t.r << " front " << f.r;
  EXPECT_EQ(at(*half, {100, 300}), Color(0, 0, 0, 1));

  // The title and the button are drawn after the view is stretched: pixel for pixel the same.
  auto sameIn = [&](int x0, int y0, int x1, int y1) {
    int differ = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) differ += at(*full, {x + 0.5f, y + 0.5f}) != at(*half, {x + 0.5f, y + 0.5f});
    return differ;
  };
  EXPECT_EQ(sameIn(20, 620, 420, 700), 0) << "the title";
  EXPECT_EQ(sameIn(1080, 70, 1160, 100), 0) << "the button";
  // The box's outline is drawn from a quarter as many pixels, so its edges differ.
  EXPECT_GT(sameIn(0, 0, 1280, 600), 50);
}

// A window's log goes to the data folder's logs/, or to --log's file; the terminal keeps
// the program's own lines.
TEST_F(Window, TheLogGoesToAFileAndTheTerminalKeepsTheProgramsOwnLines) {
  struct Case {
    const char* what;
    std::string args;
    fs::path file;
  };
  const Case cases[] = {
      {"the data folder's", "", dir / "data" / "logs" / "renovo.log"},
      {"--log's", "--log " + (dir / "chosen.log").string(), dir / "chosen.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    // Something for the game to log: a setting it cannot use.
    device::SqliteSettingsStore((dir / "data" / "settings.sqlite").string()).setString("render_scale", "lots");
    const RunResult r = run(c.args + " --frames 3");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(c.file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty()) << "nothing logged to " << c.file;
    for (const std::string& line : lines) EXPECT_EQ(r.output.find(line), std::string::npos) << line;
    const bool dataFolder = c.args.empty();
    EXPECT_EQ(r.output.find("renovo: the log goes to " + c.file.string()) != std::string::npos, dataFolder)
        << r.output;
    EXPECT_EQ(fs::exists(dir / "data" / "logs"), dataFolder);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("render_scale is \"lots\"") != std::string::npos; }),
              lines.end());
  }
}

TEST_F(Window, TheStoredRenderScaleIsUsedTheOptionOverridesItAndABadOneIsFullSize) {
  auto shot = [&](const std::string& stored, const std::string& args, const std::string& name) {
    fs::create_directories(dir / "data");
    {
      device::SqliteSettingsStore store((dir / "data" / "settings.sqlite").string());
      if (stored.empty()) store.deleteKey("render_scale");
      else store.setString("render_scale", stored);
    }
    const std::string path = (dir / (name + ".png")).string();
    // A window's log goes to the data folder's file, a fresh one for each run here.
    const fs::path logFile = dir / "data" / "logs" / "renovo.log";
    fs::remove(logFile);
    const RunResult r = run(args + " --screenshot " + path + " --frames 3");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto png = readScreenshot(path);
    EXPECT_TRUE(png) << name;
    std::ifstream in(logFile);
    std::stringstream logged;
    logged << in.rdbuf();
    return std::make_pair(png ? png->pixels() : std::vector<std::uint8_t>{}, logged.str());
  };
  const auto full = shot("", "", "full");
  const auto half = shot("", "--render-scale 0.5", "half");
  ASSERT_NE(full.first, half.first) << "half size must show";
  EXPECT_EQ(shot("0.5", "", "stored-half").first, half.first);
  EXPECT_EQ(shot("0.5", "--render-scale 1", "option-full").first, full.first);
  const auto bad = shot("lots", "", "stored-bad");
  EXPECT_EQ(bad.first, full.first);
  int lines = 0;
  std::istringstream log(bad.second);
  for (std::string line; std::getline(log, line);) lines += line.find("render_scale") != std::string::npos;
  EXPECT_EQ(lines, 1) << bad.second;
  EXPECT_NE(bad.second.find("render_scale is \"lots\""), std::string::npos) << bad.second;
}

// At its end a window run logs one summary of its frame times, with the scale it ended at
// and whether that was fixed or the automatic one.
TEST_F(Window, ARunLogsItsFrameTimesAndItsScaleAtTheEnd) {
  struct Case {
    std::string args;
    std::string scale;
  } cases[] = {
      {"", "render scale 1 (fixed)"},
      {"--render-scale 0.5", "render scale 0.5 (fixed)"},
      {"--render-scale auto", "(automatic)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path logFile = dir / "frames.log";
    fs::remove(logFile);
    const RunResult r = run(c.args + " --log " + logFile.string() + " --frames 20");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(logFile);
    std::vector<std::string> summaries;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Frame times: ", 0) == 0) summaries.push_back(line);
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].rfind("Frame times: 20 frames, median ", 0), 0u) << summaries[0];
    EXPECT_NE(summaries[0].find("95th percentile"), std::string::npos) << summaries[0];
    EXPECT_NE(summaries[0].find(c.scale), std::string::npos) << summaries[0];
  }
}

// Screen text shares one atlas that fills up as texts change and starts afresh between
// frames: text drawn after many changes looks as it does in a fresh run.
TEST_F(Window, TextThatChangedEnoughToFillTheAtlasIsDrawnAsInAFreshRun) {
  const std::string last = "ROOM 10";  // packed first, before the atlas filled
  auto play = [&](int changes, const std::string& name) {
    const fs::path script = dir / (name + ".play");
    const std::string shot = (dir / (name + ".png")).string();
    std::ofstream out(script);
    out << "scene 0\n";
    for (int i = 0; i < changes; ++i) out << "set Canvas/Title Text.text \"ROOM " << 10 + i << "\"\nframes 1\n";
    out << "set Canvas/Title Text.text \"" << last << "\"\nframes 2\nscreenshot " << shot << "\n";
    out.close();
    const RunResult r = run("--script " + script.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return readScreenshot(shot);
  };
  auto fresh = play(0, "fresh"), changed = play(80, "changed");
  ASSERT_TRUE(fresh && changed);
  int white = 0, differ = 0;
  for (int y = 620; y < 700; ++y)
    for (int x = 20; x < 420; ++x) {
      const Color a = at(*fresh, {x + 0.5f, y + 0.5f}), b = at(*changed, {x + 0.5f, y + 0.5f});
      white += a.r > 0.8f && a.g > 0.8f && a.b > 0.8f;
      differ += a != b;
    }
  EXPECT_GT(white, 800);
  EXPECT_EQ(differ, 0);
}

TEST_F(Window, WithoutADisplayWindowModeSaysSoInOneLineAndStops) {
  const RunResult r = runGame("-u DISPLAY -u WAYLAND_DISPLAY", "--content " + kContent + " --frames 1");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

}  // namespace
}  // namespace renovo::test
