// What a player sees of the simulated ads and the rating dialog in a real window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sprite.hpp"
#include "window/virtual_display.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

// A pixel at (x, y) in pixels from the bottom left.
Color pixel(const Sprite& s, int x, int y) { return s.pixel(x, s.height() - 1 - y); }

// The tolerance of 0.02 is about 5 steps of 255, which leaves room for rounding to 8 bits. Alpha
// is not compared.
void expectColour(const Color& found, const Color& want, const char* where) {
  EXPECT_NEAR(found.r, want.r, 0.02f) << where;
  EXPECT_NEAR(found.g, want.g, 0.02f) << where;
  EXPECT_NEAR(found.b, want.b, 0.02f) << where;
}

// Runs the game as a separate process on a virtual display, with content and configuration written
// to a temporary folder. A test hands play() a script that saves screenshots, then reads their
// pixels once the run has returned.
class AdViewsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display->ready()) << "Xvfb did not start";
    // The process id keeps test processes that run side by side out of each other's folders.
    dir = fs::path(::testing::TempDir()) / ("renovo-ad-views-" + std::to_string(getpid()));
    fs::create_directories(dir / "content" / "scenes");
    // A black screen (the camera's) with something that can ask for a review; the ads manager comes from
    // the start-up hook.
    std::ofstream(dir / "content" / "build.json") << R"({ "scenes": ["scenes/blank.json"] })";
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the game reads it.
    std::ofstream(dir / "content" / "scenes" / "blank.json")
        << R"({ "objects": [ { "name": "Rater", "components": [ { "class": "AppReviewManager" } ] },
             { "name": "Main Camera", "tag": "MainCamera",
               "components": [ { "class": "Camera", "fields": { "backgroundColor": [0, 0, 0, 1] } } ] } ] })";
    // The delays are zero and the rewarded ad is short, so the brief waits in the scripts are
    // enough.
    std::ofstream(dir / "deploy.toml") << "[ads]\nsdk_key = \"" << std::string(86, 'k')
                                       << "\"\ninterstitial_unit = \"00000000000000a1\"\n"
                                          "rewarded_unit = \"00000000000000a2\"\nbanner_unit = \"00000000000000a3\"\n"
                                          "[ad_network]\ninitialization_delay = 0\nload_latency = 0\n"
                                          "rewarded_ad_length = 0.5\n";
  }
  void TearDown() override {
    display.reset();
    // TearDown also runs after a skipped SetUp, when dir was never set; the check keeps remove_all
    // from being called with an empty path.
    if (!dir.empty()) fs::remove_all(dir);
  }
  // Overwrites the script of an earlier call. The paths handed to the game lie under dir, so
  // TearDown removes its data along with the rest.
  RunResult play(const std::string& script) {
    std::ofstream(dir / "case.play") << script;
    return runGame("DISPLAY=" + display->name(), "--content " + (dir / "content").string() + " --data-dir " +
                                                     (dir / "data").string() + " --config " +
                                                     (dir / "deploy.toml").string() + " --script " +
                                                     (dir / "case.play").string());
  }
  // The script and the reading code both take the path from here, so they mean the same file.
  std::string shot(const std::string& name) const { return (dir / (name + ".png")).string(); }

  std::unique_ptr<VirtualDisplay> display;
  fs::path dir;
};

// Matches the backgroundColor of the camera in blank.json: a black pixel means nothing is drawn
// over the scene there.
const Color kBlack(0, 0, 0, 1);

// One run takes all three pictures, and the pixels are compared afterwards. The script's own
// expect-ad lines check the state, the pixels check what is really on screen.
TEST_F(AdViewsWindow, AnAdCoversTheScreenUntilItsCloseButtonIsPressed) {
  const RunResult r = play("scene 0\nrun 0.5\n"
                           "call ApartmentManager ApplovinAdsManager.ShowInterstitialAd\nframes 2\n"
                           "expect-ad interstitial\nscreenshot " + shot("interstitial") + "\n"
                           "press \"Ad Overlay/Close\"\nframes 2\nexpect-ad none\nscreenshot " + shot("closed") + "\n"
                           "call ApartmentManager ApplovinAdsManager.ShowRewardedAd\nframes 2\n"
                           "expect-ad rewarded\nscreenshot " + shot("rewarded") + "\n");
  // Stops here if the script failed, with the game's output as the reason; the screenshots might
  // not exist then.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto inter = readScreenshot(shot("interstitial")), closed = readScreenshot(shot("closed")),
       rewarded = readScreenshot(shot("rewarded"));
  ASSERT_TRUE(inter && closed && rewarded);
  expectColour(pixel(*inter, 100, 100), Color(0.16f, 0.11f, 0.22f, 1), "the interstitial's backdrop, a corner");
  expectColour(pixel(*inter, 370, 470), Color(0.95f, 0.93f, 0.88f, 1), "its card, in the middle");
  // Points count from the bottom left, so y = 660 is near the top: in a picture 720 high it is row
  // 720 - 1 - 660 = 59.
  expectColour(pixel(*inter, 1210, 660), Color(0.94f, 0.94f, 0.94f, 1), "the close button, top right");
  expectColour(pixel(*closed, 100, 100), kBlack, "closed: the scene again");
  // The same two points as in the interstitial's picture, so both the backdrop and the card must
  // have gone.
  expectColour(pixel(*closed, 370, 470), kBlack, "closed: no card");
  // Differs from the interstitial's backdrop, so this also tells which kind of ad is showing.
  expectColour(pixel(*rewarded, 100, 100), Color(0.09f, 0.16f, 0.27f, 1), "the rewarded ad's backdrop");
}

TEST_F(AdViewsWindow, TheBannerIsAMidGreyStrip320WideAtTheBottomCentre) {
  const RunResult r = play("scene 0\nrun 0.5\ncall ApartmentManager ApplovinAdsManager.ShowBannerAds\nframes 2\n"
                           "expect-banner shown\nscreenshot " + shot("banner") + "\n"
                           "call ApartmentManager ApplovinAdsManager.HideBannerAds\nframes 2\n"
                           "screenshot " + shot("hidden") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto banner = readScreenshot(shot("banner")), hidden = readScreenshot(shot("hidden"));
  ASSERT_TRUE(banner && hidden);
  const Color grey(0.5f, 0.5f, 0.5f, 1);
  // Centred on x = 640, a strip 320 wide runs from 480 to 800. The samples at 485 and 795 lie 5
  // pixels inside its ends, those at 475 and 805 lie 5 pixels outside.
  expectColour(pixel(*banner, 640 - 155, 5), grey, "left end");
  expectColour(pixel(*banner, 640 + 155, 45), grey, "right end, top");
  expectColour(pixel(*banner, 640 - 165, 25), kBlack, "left of it");
  expectColour(pixel(*banner, 640 + 165, 25), kBlack, "right of it");
  // Grey at y = 45 and black at y = 55 put the strip's top edge between the two.
  expectColour(pixel(*banner, 640, 55), kBlack, "above it");
  expectColour(pixel(*hidden, 640 - 155, 5), kBlack, "hidden");
}

// The half second after the request gives the review flow time to answer before the dialog is
// expected. The same pixel is read before and after the star is pressed: white card, then black
// scene.
TEST_F(AdViewsWindow, TheRatingDialogOpensWhenTheReviewFlowAnswersAndAStarClosesIt) {
  const RunResult r = play("scene 0\nframes 2\ncall Rater AppReviewManager.Request\nrun 0.5\nexpect-reviews 1\n"
                           "screenshot " + shot("dialog") + "\npress \"Rating Dialog/Card/Star 5\"\nframes 2\n"
                           "expect-none \"Rating Dialog\"\nscreenshot " + shot("rated") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto dialog = readScreenshot(shot("dialog")), rated = readScreenshot(shot("rated"));
  ASSERT_TRUE(dialog && rated);
  expectColour(pixel(*dialog, 395, 300), Color(1, 1, 1, 1), "the dialog's card");
  expectColour(pixel(*rated, 395, 300), kBlack, "gone once rated");
}

}  // namespace
}  // namespace renovo::test
