// The ads and the review flow through the real executable: the demo deployment, the
// start-up checks of the ad values, the script commands, and the key kept out of every
// line the program writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/binary_support.hpp"

namespace renovo::test {
namespace {

// The game's own content folder, which also holds the demo configuration. Only the demo test plays
// from it; the other runs use the small scene that SetUp writes.
const std::string kGameContent = RENOVO_SOURCE_DIR "/content";
// Invented key in the accepted form. Its length matters: the bad-key cases cut and patch it by
// position.
const std::string kValidKey = "Zq3-Lm8_Pw2Xv7Nc4Rt9Yb1Hs6Kd0Jf5Ug2Ie8Oa3Wl7Qm9Xz4Cv1Bn6Mk0Pj5Lh2Gy8Ft3Dr7Es1Aw4Sx9Ed6";
const std::string kInter = "0a0b0c0d0e0f0102";
const std::string kRewarded = "1a1b1c1d1e1f1203";
const std::string kBanner = "2a2b2c2d2e2f2304";

// Each test gets a fresh scratch directory with a one-scene content folder, then builds a
// deployment file with config() and runs a script with play(). Exit status 0 means that every
// expectation in the script held, so most of the checking happens inside the script text.
class AdsBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cases below depend on exactly 86 characters: substr(0, 85) is only "one too short" if
    // this holds.
    ASSERT_EQ(kValidKey.size(), 86u);
    // A first scene with the ads manager beside a component that can ask for a review.
    const std::string content = scratch.file("content");
    std::filesystem::create_directories(content + "/scenes");
    writeText(content + "/build.json", R"({ "scenes": ["scenes/menu.json"] })");
    // The object names are what scripts address: `call Rater AppReviewManager.Request` names the
    // object first, then the class and operation on it.
    writeText(content + "/scenes/menu.json", R"({ "objects": [
      { "name": "ApplovinAdsManager", "components": [ { "class": "ApplovinAdsManager" } ] },
      { "name": "Rater", "components": [ { "class": "AppReviewManager" } ] } ] })");
  }

  // Writes deploy.toml anew on each call and returns its path. The values are pasted in unescaped,
  // so they must not hold quotes or backslashes. `extra` lands after the [ad_network] table, so it
  // has to open a table of its own unless its keys belong there.
  std::string config(const std::string& key, const std::string& inter, const std::string& rewarded,
                     const std::string& banner, const std::string& extra = "") {
    const std::string path = scratch.file("deploy.toml");
    writeText(path, "[ads]\nsdk_key = \"" + key + "\"\ninterstitial_unit = \"" + inter + "\"\nrewarded_unit = \"" +
                        rewarded + "\"\nbanner_unit = \"" + banner + "\"\n[ad_network]\nload_latency = 0.25\n" + extra);
    return path;
  }

  // Runs one script to its end in a new process. An empty `content` selects the scratch scene, and
  // `extra` is appended last. The log goes to game.log in the scratch directory, which is where
  // everything() and the tests look for it.
  ProgramRun play(const std::string& script, const std::vector<std::string>& extra,
                  const std::string& content = "") {
    writeText(scratch.file("case.play"), script);
    std::vector<std::string> args{"--headless", "--content", content.empty() ? scratch.file("content") : content,
                                  "--data-dir", scratch.file("data"),       "--script",
                                  scratch.file("case.play"),                "--log",
                                  scratch.file("game.log")};
    args.insert(args.end(), extra.begin(), extra.end());
    return runRenovo(args, scratch);
  }

  // Every line the run wrote, wherever it went.
  std::string everything(const ProgramRun& r) { return r.out + r.err + slurp(scratch.file("game.log")); }

  // Slides an 8-character window over the key, so a shortened or partly masked key is caught too.
  // An 86-character key gives 79 windows; pieces under 8 characters go unnoticed. A key shorter
  // than 8, such as the empty one, checks nothing.
  static void expectNoPieceOf(const std::string& key, const std::string& text) {
    // Written as `at + 8 <= size` because `size - 8` would wrap around for a short key.
    for (std::size_t at = 0; at + 8 <= key.size(); ++at)
      ASSERT_EQ(text.find(key.substr(at, 8)), std::string::npos) << "a piece of the key was written:\n" << text;
  }

  ScratchDir scratch;
};

TEST_F(AdsBinary, AWellFormedDeploymentShowsAdsAndNoLineHoldsTheKey) {
  // The load latency of 0.25 drives the steps. After the first close only one frame runs, so the
  // next interstitial is not ready, while the rewarded ad loaded during `run 1` still is. Rewarded
  // fill is switched off before `ads finish`, so the reload finds nothing even after another `run
  // 1`. With fill back on the script waits 3, then `ads fail-display` spoils one showing, after
  // which `run 1` is enough for the next ad to load.
  const ProgramRun r = play(R"(scene 0
expect-ad none
run 1
call ApplovinAdsManager ApplovinAdsManager.ShowInterstitialAd
expect-ad interstitial
ads close
frames 1
expect-ad none
call ApplovinAdsManager ApplovinAdsManager.ShowInterstitialAd
expect-ad none
call ApplovinAdsManager ApplovinAdsManager.ShowRewardedAd
expect-ad rewarded
ads fill rewarded off
ads finish
frames 1
expect-ad none
run 1
call ApplovinAdsManager ApplovinAdsManager.ShowRewardedAd
expect-ad none
ads fill rewarded on
run 3
ads fail-display
call ApplovinAdsManager ApplovinAdsManager.ShowRewardedAd
expect-ad none
run 1
call ApplovinAdsManager ApplovinAdsManager.ShowRewardedAd
expect-ad rewarded
ads close
expect-banner hidden
call ApplovinAdsManager ApplovinAdsManager.ShowBannerAds
expect-banner shown
call ApplovinAdsManager ApplovinAdsManager.HideBannerAds
expect-banner hidden
)",
                            {"--config", config(kValidKey, kInter, kRewarded, kBanner)});
  // On failure the error output names the script line that did not hold.
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string all = everything(r);
  EXPECT_EQ(all.find("Ads are off"), std::string::npos) << all;
  expectNoPieceOf(kValidKey, all);
}

// One faulty deployment. The fields are filled by position in the list below, so their order
// matters.
struct BadDeployment {
  // Becomes the suffix of the test name, so it must be unique and hold only letters and digits.
  const char* name;
  std::string key, inter, rewarded, banner;
  // The full text expected after "Ads are off: ", up to the end of the line.
  const char* problem;
};

// Takes WithParamInterface rather than TestWithParam because AdsBinary already derives from
// ::testing::Test.
class AdsBinaryStartUp : public AdsBinary, public ::testing::WithParamInterface<BadDeployment> {};

TEST_P(AdsBinaryStartUp, ABadValueIsReportedOnceWithoutTheKeyAndTheGameRunsWithoutAds) {
  const BadDeployment& bad = GetParam();
  // The three show calls must pass without ending the script: with ads off they do nothing
  // visible, and the run still exits 0.
  const ProgramRun r = play(R"(scene 0
run 2
call ApplovinAdsManager ApplovinAdsManager.ShowInterstitialAd
call ApplovinAdsManager ApplovinAdsManager.ShowRewardedAd
call ApplovinAdsManager ApplovinAdsManager.ShowBannerAds
expect-ad none
expect-banner hidden
)",
                            {"--config", config(bad.key, bad.inter, bad.rewarded, bad.banner)});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = slurp(scratch.file("game.log"));
  // The newline closes the match, so a further problem tacked on to the line would fail the test.
  const std::string line = std::string("Ads are off: ") + bad.problem + "\n";
  // This has to be an ASSERT: with no match, the search below would start from npos + 1, which is
  // 0.
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find("Ads are off", log.find(line) + 1), std::string::npos) << "once only:\n" << log;
  // Both keys are needed. In KeyInTheWrongPlace bad.key is empty and checks nothing, while the
  // real key sits in the rewarded unit and only the second call would notice it.
  expectNoPieceOf(bad.key, everything(r));
  expectNoPieceOf(kValidKey, everything(r));
}

// KeyWrongAlphabet swaps one character and keeps the length, 40 + 1 + 45 = 86, so only the
// alphabet can be at fault. KeyInTheWrongPlace has two faults and shows that they are joined with
// "; " in one line.
INSTANTIATE_TEST_SUITE_P(
    Deployments, AdsBinaryStartUp,
    ::testing::Values(
        BadDeployment{"KeyTooShort", kValidKey.substr(0, 85), kInter, kRewarded, kBanner,
                      "ads.sdk_key is not 86 characters long"},
        BadDeployment{"KeyWrongAlphabet", kValidKey.substr(0, 40) + "+" + kValidKey.substr(41), kInter, kRewarded,
                      kBanner, "ads.sdk_key holds characters outside letters, digits, '-' and '_'"},
        BadDeployment{"UnitIdsEqual", kValidKey, kInter, kInter, kBanner,
                      "ads.interstitial_unit and ads.rewarded_unit are the same id"},
        BadDeployment{"KeyInTheWrongPlace", "", kInter, kValidKey, kBanner,
                      "ads.sdk_key is missing; ads.rewarded_unit is not 16 lowercase hexadecimal digits"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdsBinary, WaitAdRunsFramesUntilTheFormatHasLoadedThenTheGameCanShowIt) {
  // The first call comes before any frame has run, so nothing can be loaded. Both formats load
  // side by side, which is why the rewarded wait of 0 succeeds once the interstitial wait is over.
  const ProgramRun r = play(R"(scene 0
call ApplovinAdsManager ApplovinAdsManager.ShowInterstitialAd
expect-ad none
wait-ad interstitial 5
call ApplovinAdsManager ApplovinAdsManager.ShowInterstitialAd
expect-ad interstitial
ads close
wait-ad rewarded 0
call ApplovinAdsManager ApplovinAdsManager.ShowRewardedAd
expect-ad rewarded
)",
                            {"--config", config(kValidKey, kInter, kRewarded, kBanner)});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(AdsBinary, TheReviewFlowLaunchesItsDialogUnlessTheStoreFails) {
  // The count is cumulative and rises only after the store has answered, hence 0 right after the
  // request. The failed request adds nothing, and two requests made together both count: 1 + 0 + 2
  // = 3.
  const ProgramRun r = play(R"(scene 0
expect-reviews 0
call Rater AppReviewManager.Request
expect-reviews 0
run 0.5
expect-reviews 1
review fail on
call Rater AppReviewManager.Request
run 0.5
expect-reviews 1
review fail off
call Rater AppReviewManager.Request
call Rater AppReviewManager.Request
run 0.5
expect-reviews 3
)",
                            {"--config", config(kValidKey, kInter, kRewarded, kBanner)});
  EXPECT_EQ(r.status, 0) << r.err;
  // Nothing after the start-up's account of the configuration: a failed request is silent.
  const std::string log = slurp(scratch.file("game.log"));
  const auto startUp = log.find("Deployment configuration: ");
  ASSERT_NE(startUp, std::string::npos) << log;
  // The first newline after the configuration line must be the last character of the log. A
  // missing newline fails as well, since npos + 1 is 0.
  EXPECT_EQ(log.find('\n', startUp) + 1, log.size()) << log;
}

TEST_F(AdsBinary, AConfiguredReviewFailureKeepsTheDialogAwayUntilTheScriptLiftsIt) {
  // `run 1` outlasts the answer delay of 0.5, so a count of 0 means that the request failed and
  // not that it is still pending.
  const ProgramRun r = play("scene 0\ncall Rater AppReviewManager.Request\nrun 1\nexpect-reviews 0\n"
                            "review fail off\ncall Rater AppReviewManager.Request\nrun 1\nexpect-reviews 1\n",
                            {"--config", config(kValidKey, kInter, kRewarded, kBanner,
                                                "[in_app_review]\nanswer_delay = 0.5\nfailure = \"client_not_available\"\n")});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(AdsBinary, WithoutAConfigurationTheDemoOneIsUsedAndSaidSo) {
  const std::string demo = slurp(kGameContent + "/renovo.demo.toml");
  const auto at = demo.find("sdk_key = \"");
  ASSERT_NE(at, std::string::npos);
  // 11 is the length of the searched text `sdk_key = "`, so this takes the 86 key characters right
  // after the opening quote.
  const std::string demoKey = demo.substr(at + 11, 86);
  // Needs the game's content folder, because the demo configuration is read from there.
  const ProgramRun r = play("scene 0\nrun 1.5\n", {}, kGameContent);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = slurp(scratch.file("game.log"));
  EXPECT_NE(log.find("No --config given: using the demo configuration " + kGameContent + "/renovo.demo.toml"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Ads are off"), std::string::npos) << "the demo values have their forms:\n" << log;
  expectNoPieceOf(demoKey, everything(r));
}

TEST_F(AdsBinary, TheCommandsSayWhatTheyFound) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Each script ends in the command that must fail. Fill is switched off before any frame runs, so
  // that wait cannot succeed. The last entry only requires that some reason follows the echoed
  // command.
  const Case cases[] = {
      {"expect-ad rewarded\n", "expect-ad rewarded: no ad is on screen"},
      {"ads finish\n", "ads finish: no ad is on screen"},
      {"ads fill banner on\n", "ads fill banner on: wants interstitial or rewarded, not \"banner\""},
      {"ads fill rewarded maybe\n", "ads fill rewarded maybe: wants on or off, not \"maybe\""},
      {"ads skip\n", "ads skip: wants fill, finish, close or fail-display, not \"skip\""},
      {"expect-banner shown\n", "expect-banner shown: no banner was created"},
      {"expect-reviews 2\n", "expect-reviews 2: 0 review dialogs were launched"},
      {"expect-reviews -1\n", "expect-reviews -1: \"-1\" is not a count"},
      {"review fail sometimes\n", "review fail sometimes: wants on or off, not \"sometimes\""},
      {"ads fill interstitial off\nwait-ad interstitial 2\n",
       "wait-ad interstitial 2: no interstitial ad has loaded after 2 s"},
      {"wait-ad banner 1\n", "wait-ad banner 1: wants interstitial or rewarded, not \"banner\""},
      {"wait-ad rewarded -1\n", "wait-ad rewarded -1: \"-1\" is not a number of seconds from 0 to 3600"},
      {"wait-ad rewarded\n", "wait-ad rewarded: "},
  };
  for (const Case& c : cases) {
    const ProgramRun r = play(std::string("scene 0\n") + c.script, {});
    // Status 1 is a script that failed, unlike the 2 that bad program arguments give.
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace renovo::test
