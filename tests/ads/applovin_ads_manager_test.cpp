/*
 * These tests drive the ads manager against a recording network instead of a real one. The
 * start-up helper opens a world, loads a first scene and runs one frame, in which the manager
 * subscribes and initialises the network. The network raises nothing by itself, so a test must
 * report the SDK as initialised before any load or banner set-up can follow. After that it raises
 * events such as a failed load or a closed ad and checks the recorded calls, the manager's
 * counters and its gap timer. Waits are measured in game time, which advances only as the tests
 * run frames.
 */
#include "ads/applovin_ads_manager.hpp"

#include <gtest/gtest.h>

#include "ads/ads_fixture.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace renovo::test {
namespace {

using ads::ApplovinAdsManager;

// The object's name and its component class are both the manager's class name, which is what the
// adoption test needs. The text is one entry of a scene's object list.
const std::string kSceneManager =
    R"({ "name": "ApplovinAdsManager", "components": [ { "class": "ApplovinAdsManager" } ] })";

// Counts root objects only, so a child with the same name would not show up. The roots include
// those of the persistent scene, where the manager's object ends up.
int objectsNamed(const std::string& name) {
  int n = 0;
  for (GameObject* root : allRootObjects())
    if (root->name() == name) ++n;
  return n;
}

// ---- one manager for the whole run ----

using AdsManagerLifetime = AdsTest;

TEST_F(AdsManagerLifetime, WithoutOneInTheFirstSceneTheHookCreatesOneThatSurvivesSceneChanges) {
  // Neither scene holds a manager, so whichever one exists after the first load must come from the
  // start-up hook.
  openWorld({R"({ "name": "Menu" })", R"({ "name": "Game" })"});
  ASSERT_TRUE(world->loadSceneNow(0));
  ApplovinAdsManager* first = ApplovinAdsManager::SharedInstance();
  ASSERT_NE(first, nullptr);
  // A created object gets this name and not the class name, which lets the tests tell a created
  // manager from an adopted one.
  EXPECT_EQ(first->gameObject().name(), "ApartmentManager");
  EXPECT_EQ(first->gameObject().scene(), &world->persistentScene());

  // Leaving for scene 1 and coming back loads the first scene a second time, the case in which a
  // hook tied to scene loads would run again.
  ASSERT_TRUE(world->loadSceneNow(1));
  ASSERT_TRUE(world->loadSceneNow(0));
  EXPECT_EQ(ApplovinAdsManager::SharedInstance(), first);
  // The pointer check above can't reveal a surplus object that never became the shared instance,
  // so the objects are counted as well.
  EXPECT_EQ(objectsNamed("ApartmentManager"), 1) << "the hook runs once per run, not once per scene";
}

TEST_F(AdsManagerLifetime, AnObjectNamedLikeTheClassInTheFirstSceneIsAdoptedAndNothingIsCreated) {
  openWorld({kSceneManager});
  ASSERT_TRUE(world->loadSceneNow(0));
  ApplovinAdsManager* adopted = ApplovinAdsManager::SharedInstance();
  ASSERT_NE(adopted, nullptr);
  EXPECT_EQ(adopted->gameObject().name(), "ApplovinAdsManager");
  // The object began in the loaded scene and has been moved, since a scene's own objects go when
  // the next scene loads.
  EXPECT_EQ(adopted->gameObject().scene(), &world->persistentScene());
  EXPECT_EQ(objectsNamed("ApartmentManager"), 0);
}

TEST_F(AdsManagerLifetime, ASecondManagerInALaterSceneRemovesItsOwnObjectAndCallsReachTheFirst) {
  // The second scene holds two root objects. "Game" is there to show that removing the duplicate
  // manager leaves its neighbours alone.
  openWorld({R"({ "name": "Menu" })",
             R"({ "name": "Game" }, { "name": "Extra Ads", "components": [ { "class": "ApplovinAdsManager" } ] })"});
  ASSERT_TRUE(world->loadSceneNow(0));
  ApplovinAdsManager* first = ApplovinAdsManager::SharedInstance();
  ASSERT_TRUE(world->loadSceneNow(1));
  EXPECT_EQ(ApplovinAdsManager::SharedInstance(), first);
  // No frame runs between the load and this lookup, so the duplicate has to be out of reach by the
  // time the load returns.
  EXPECT_EQ(GameObject::find("Extra Ads"), nullptr);
  EXPECT_NE(GameObject::find("Game"), nullptr) << "only the second manager's own object goes";

  network.interstitialReady = true;
  first->ShowInterstitialAd();
  // The list must have exactly one entry: a second manager that also passed the request on would
  // make it two.
  EXPECT_EQ(network.names("showInterstitial"), std::vector<std::string>{kInterUnit});
}

// ---- start-up of the network ----

using AdsManagerStartUp = AdsTest;

TEST_F(AdsManagerStartUp, TheFirstFrameSubscribesPassesTheKeyAndInitialisesAndNothingLoadsBefore) {
  ApplovinAdsManager& manager = startedManager();
  EXPECT_EQ(network.sdkInitialized.handlerCount(), 1u);
  // Exactly two calls, in this order: the key has to be set before the SDK is initialised with it.
  ASSERT_EQ(network.calls.size(), 2u);
  EXPECT_EQ(network.calls[0].what, "setSdkKey");
  EXPECT_EQ(network.calls[1].what, "initializeSdk");
  EXPECT_EQ(network.key, kGoodKey);

  network.interstitialReady = network.rewardedReady = true;  // whatever the network claims
  bool called = false;
  manager.ShowInterstitialAd();
  EXPECT_TRUE(network.names("showInterstitial").size() == 1) << "the manager asks the network, not its own state";
  network.interstitialReady = network.rewardedReady = false;
  // A refusal is told by the return value alone. The callback is not called with false, so a
  // caller that waits for it would wait in vain.
  EXPECT_FALSE(manager.ShowRewardedAd([&](bool) { called = true; }));
  EXPECT_FALSE(called);
  // The network has not reported itself initialised in this test, and that report is what starts
  // the loads and the banner set-up.
  EXPECT_TRUE(network.names("loadInterstitial").empty());
  EXPECT_TRUE(network.names("createBanner").empty());
}

TEST_F(AdsManagerStartUp, OnceInitialisedItSetsUpTheFormatsInOrderAndLoadsBothFullScreenAds) {
  startedManager();
  // Drops the key and initialise calls of the first frame, so the list below holds only what the
  // initialised event sets off.
  network.calls.clear();
  reportInitialised();
  std::vector<std::string> order;
  // Joining the call and its unit id lets one comparison check both the order and that each format
  // uses its own unit.
  for (const auto& c : network.calls) order.push_back(c.what + " " + c.adUnitId);
  const std::vector<std::string> expected = {
      "loadInterstitial " + kInterUnit,        "loadRewardedAd " + kRewardedUnit,
      "createBanner " + kBannerUnit,           "setBannerExtraParameter " + kBannerUnit,
      "setBannerWidth " + kBannerUnit,         "setBannerBackgroundColor " + kBannerUnit};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(network.bannerPosition, BannerPosition::BottomCenter);
  // The recording network stores this value only for the "adaptive_banner" key, so an empty string
  // here would mean the parameter was never set.
  EXPECT_EQ(network.adaptiveBanner, "false");
  EXPECT_EQ(network.bannerWidth, 320);
  EXPECT_EQ(network.bannerColor, Color(0.5f, 0.5f, 0.5f, 1));
  // One event per format stands for its group. A count of 1 also shows that the handlers were not
  // added twice.
  EXPECT_EQ(network.interstitialEvents.displayFailed.handlerCount(), 1u);
  EXPECT_EQ(network.rewardedEvents.receivedReward.handlerCount(), 1u);
  EXPECT_EQ(network.bannerEvents.collapsed.handlerCount(), 1u);
  EXPECT_TRUE(network.names("showBanner").empty()) << "the banner waits for ShowBannerAds";
}

TEST_F(AdsManagerStartUp, TheBannerShowsAndHidesOnlyOnRequest) {
  ApplovinAdsManager& manager = startedManager();
  reportInitialised();
  manager.ShowBannerAds();
  manager.HideBannerAds();
  // Creating the banner in the set-up counts as neither a show nor a hide, so each list holds just
  // the one call requested here.
  EXPECT_EQ(network.names("showBanner"), std::vector<std::string>{kBannerUnit});
  EXPECT_EQ(network.names("hideBanner"), std::vector<std::string>{kBannerUnit});
}

TEST_F(AdsManagerStartUp, TheManagerLogsNothing) {
  ApplovinAdsManager& manager = startedManager();
  // Cleared after start-up, so lines written while the world was opened don't count against the
  // manager.
  Log::clearCapture();
  reportInitialised();
  network.interstitialEvents.loadFailed.raise(kInterUnit, AdErrorInfo{204, "no fill"});
  network.rewardedEvents.loadFailed.raise(kRewardedUnit, AdErrorInfo{204, "no fill"});
  manager.ShowInterstitialAd();
  manager.ShowRewardedAd([](bool) {});
  // Five seconds outlast the two-second wait after a first failure, so the retried loads of both
  // formats fall inside the checked stretch too.
  runGameSeconds(5);
  // The streamed part is evaluated only when the check fails, and then the list has a first line
  // to read.
  EXPECT_TRUE(Log::captured().empty()) << Log::captured().front();
}

// ---- loads and their back-off ----

struct FormatCase {
  const char* name;
  // A pointer to member, because the network is a new object in each test. The test applies it to
  // its own fixture's network to reach the events of the format.
  FullScreenAdEvents RecordingAdNetwork::*events;
  const char* loadCall;
  const std::string* unit;
  // The getter for this format's count of failed loads, called on the manager through the pointer.
  int (ApplovinAdsManager::*counter)() const;
};

// Joins the ads fixture with a format parameter, so each test below runs once for interstitials
// and once for rewarded ads.
class AdsManagerBackOff : public AdsTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AdsManagerBackOff, FailedLoadsWaitTwoToSixtyFourSecondsAndALoadResetsTheDelay) {
  const FormatCase& format = GetParam();
  ApplovinAdsManager& manager = startedManager();
  reportInitialised();
  FullScreenAdEvents& events = network.*format.events;
  // Fails a load, runs frames until the next load call is recorded and returns the game time
  // between the two. It returns -1 when the number of loads did not rise by exactly one.
  auto failAndMeasure = [&] {
    const std::size_t before = network.times(format.loadCall).size();
    const double failedAt = Time::time();
    events.loadFailed.raise(*format.unit, AdErrorInfo{204, "no fill"});
    // The limit of 4200 frames is 70 seconds at 60 frames a second, just over the longest wait of
    // 64, so a missing retry ends the loop instead of hanging the test.
    for (int frame = 0; frame < 60 * 70 && network.times(format.loadCall).size() == before; ++frame) world->frame();
    const auto loads = network.times(format.loadCall);
    if (loads.size() != before + 1) return -1.0;
    return loads.back() - failedAt;
  };
  const double frame = world->clock().step;
  // The wait doubles with each failure in a row, 2 to the power of the count, and the power stops
  // at 6. The sixth and seventh failures therefore both wait 64 seconds.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (int i = 0; i < 7; ++i) {
    const double waited = failAndMeasure();
    // A retry can only fire on a frame, so it may come up to about a frame late. Half a frame more
    // allows for rounding.
    EXPECT_NEAR(waited, expected[i], frame * 1.5) << "failure " << i + 1;
    // The counter goes on past the cap: after the seventh failure it reads 7 while the wait stays
    // at 64 seconds.
    EXPECT_EQ((manager.*format.counter)(), i + 1);
  }
  // A successful load sets the counter to 0, so the next failure counts as the first again and
  // waits 2 seconds, not 64.
  events.loaded.raise(*format.unit, AdInfo{});
  EXPECT_EQ((manager.*format.counter)(), 0);
  EXPECT_NEAR(failAndMeasure(), 2, frame * 1.5) << "after a load the back-off starts again";
}

TEST_P(AdsManagerBackOff, ARetryWaitsOnGameTimeAndStandsStillWhilePaused) {
  const FormatCase& format = GetParam();
  startedManager();
  reportInitialised();
  const std::size_t before = network.times(format.loadCall).size();
  (network.*format.events).loadFailed.raise(*format.unit, AdErrorInfo{204, "no fill"});
  Time::setTimeScale(0);
  // These 300 frames would be five seconds at normal speed, well past the two-second wait, yet no
  // game time passes.
  world->runFrames(60 * 5);
  EXPECT_EQ(network.times(format.loadCall).size(), before);
  Time::setTimeScale(1);
  // Two seconds of frames plus two to spare. The whole wait is still due after the pause, because
  // none of it ran down meanwhile.
  world->runFrames(60 * 2 + 2);
  EXPECT_EQ(network.times(format.loadCall).size(), before + 1);
}

TEST_P(AdsManagerBackOff, ClosedOrFailedDisplaysReloadAtOnceAndLeaveTheCounter) {
  const FormatCase& format = GetParam();
  ApplovinAdsManager& manager = startedManager();
  reportInitialised();
  FullScreenAdEvents& events = network.*format.events;
  // Raises the counter to 1 first, so the last check can tell a counter left alone from one that
  // was reset to 0.
  events.loadFailed.raise(*format.unit, AdErrorInfo{204, "no fill"});
  const std::size_t before = network.times(format.loadCall).size();
  events.hidden.raise(*format.unit, AdInfo{});
  events.displayFailed.raise(*format.unit, AdErrorInfo{-1, "x"}, AdInfo{});
  // No frame has run since the failure, so its delayed retry can't be among these two loads. One
  // comes from the close and one from the failed display.
  EXPECT_EQ(network.times(format.loadCall).size(), before + 2);
  EXPECT_EQ((manager.*format.counter)(), 1);
}

// The lambda turns each case's name into the test's suffix. GoogleTest requires such names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, AdsManagerBackOff,
    ::testing::Values(FormatCase{"Interstitial", &RecordingAdNetwork::interstitialEvents, "loadInterstitial",
                                 &kInterUnit, &ApplovinAdsManager::interstitialRetryAttempt},
                      FormatCase{"Rewarded", &RecordingAdNetwork::rewardedEvents, "loadRewardedAd", &kRewardedUnit,
                                 &ApplovinAdsManager::rewardedRetryAttempt}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- the interstitial gap ----

using AdsManagerGap = AdsTest;

TEST_F(AdsManagerGap, AfterACloseNoInterstitialShowsForTenSecondsOfScaledTime) {
  ApplovinAdsManager& manager = startedManager();
  reportInitialised();
  network.interstitialReady = true;
  EXPECT_TRUE(manager.isInterstitialAdAvailable()) << "the first one of a run needs no gap";
  manager.ShowInterstitialAd();
  network.interstitialEvents.hidden.raise(kInterUnit, AdInfo{});
  // The gap starts with the close, not with the show, so the time an ad spends on screen does not
  // use it up.
  EXPECT_FLOAT_EQ(manager.gapTimer(), ApplovinAdsManager::MinTimeGap);

  // Paused: the gap does not shorten, however long the pause.
  Time::setTimeScale(0);
  world->runFrames(60 * 20);
  EXPECT_FLOAT_EQ(manager.gapTimer(), 10);
  // This request falls into the gap and is dropped. The count of one show further down covers it
  // along with the later refusal.
  manager.ShowInterstitialAd();
  EXPECT_FALSE(manager.isInterstitialAdAvailable());
  Time::setTimeScale(1);

  // The two runs of 9.9 and 0.2 seconds lie on either side of the ten-second mark: 0.1 seconds are
  // left after the first, none after the second.
  runGameSeconds(9.9);
  EXPECT_FALSE(manager.isInterstitialAdAvailable());
  manager.ShowInterstitialAd();
  EXPECT_EQ(network.names("showInterstitial").size(), 1u) << "nothing shows during the gap, nor is it queued";
  runGameSeconds(0.2);
  EXPECT_TRUE(manager.isInterstitialAdAvailable());
  EXPECT_EQ(network.names("showInterstitial").size(), 1u) << "a refused request is not retried";
  manager.ShowInterstitialAd();
  EXPECT_EQ(network.names("showInterstitial").size(), 2u);
}

TEST_F(AdsManagerGap, HalfSpeedTakesTwiceTheFrames) {
  ApplovinAdsManager& manager = startedManager();
  reportInitialised();
  network.interstitialReady = true;
  // The hidden event alone starts the gap; the manager does not check that it had shown an ad.
  network.interstitialEvents.hidden.raise(kInterUnit, AdInfo{});
  Time::setTimeScale(0.5f);
  // 600 frames at half speed are five seconds of game time, which leaves 10 - 5 = 5 on the timer.
  world->runFrames(60 * 10);
  EXPECT_NEAR(manager.gapTimer(), 5, 0.05);
  Time::setTimeScale(1);
}

TEST_F(AdsManagerGap, AFailedDisplayStartsNoGapAndRewardedAdsIgnoreIt) {
  ApplovinAdsManager& manager = startedManager();
  reportInitialised();
  network.interstitialReady = network.rewardedReady = true;
  // Nothing was seen by the player, so the next interstitial is available at once.
  network.interstitialEvents.displayFailed.raise(kInterUnit, AdErrorInfo{-1, "x"}, AdInfo{});
  EXPECT_TRUE(manager.isInterstitialAdAvailable());
  network.interstitialEvents.hidden.raise(kInterUnit, AdInfo{});
  EXPECT_TRUE(manager.ShowRewardedAd([](bool) {})) << "rewarded ads do not wait for the gap";
  network.rewardedEvents.hidden.raise(kRewardedUnit, AdInfo{});
  // No frame has run since the interstitial closed, so the timer still stands at its full ten
  // seconds.
  EXPECT_FLOAT_EQ(manager.gapTimer(), 10) << "nor do they start or lengthen it";
}

TEST_F(AdsManagerGap, NoInterstitialReadyMeansNothingShows) {
  ApplovinAdsManager& manager = startedManager();
  reportInitialised();
  // No ad has closed yet, so the gap is not what refuses here; the network's answer alone decides.
  EXPECT_FALSE(manager.isInterstitialAdAvailable());
  manager.ShowInterstitialAd();
  EXPECT_TRUE(network.names("showInterstitial").empty());
}

// ---- rewarded ads ----

using AdsManagerRewarded = AdsTest;

TEST_F(AdsManagerRewarded, TheRewardEventCallsTheLastShownCallbackWithTrueAndKeepsIt) {
  ApplovinAdsManager& manager = startedManager();
  reportInitialised();
  std::vector<std::string> calls;
  network.rewardedReady = true;
  EXPECT_TRUE(manager.ShowRewardedAd([&](bool r) { calls.push_back(std::string("first ") + (r ? "T" : "F")); }));
  EXPECT_EQ(network.names("showRewardedAd"), std::vector<std::string>{kRewardedUnit});
  EXPECT_TRUE(calls.empty()) << "nothing before the network says so";
  // The callback learns only that a reward was earned. The reward's label and amount are not
  // passed on to it.
  network.rewardedEvents.receivedReward.raise(kRewardedUnit, AdReward{"gold", 7}, AdInfo{});
  EXPECT_EQ(calls, std::vector<std::string>{"first T"});

  // Not ready: false, and the stored callback stays.
  network.rewardedReady = false;
  // The refused callback must not replace the stored one: the next reward event still reaches
  // "first", and "refused" is never recorded.
  EXPECT_FALSE(manager.ShowRewardedAd([&](bool) { calls.push_back("refused"); }));
  network.rewardedEvents.receivedReward.raise(kRewardedUnit, AdReward{}, AdInfo{});
  // A second entry for the same callback shows that it is not used up by the first reward.
  EXPECT_EQ(calls, (std::vector<std::string>{"first T", "first T"}));

  // A new show replaces it.
  network.rewardedReady = true;
  EXPECT_TRUE(manager.ShowRewardedAd([&](bool r) { calls.push_back(std::string("second ") + (r ? "T" : "F")); }));
  network.rewardedEvents.receivedReward.raise(kRewardedUnit, AdReward{}, AdInfo{});
  EXPECT_EQ(calls.back(), "second T");
}

TEST_F(AdsManagerRewarded, AnAdClosedBeforeItsRewardCallsNothingAndReloads) {
  ApplovinAdsManager& manager = startedManager();
  reportInitialised();
  network.rewardedReady = true;
  bool called = false;
  ASSERT_TRUE(manager.ShowRewardedAd([&](bool) { called = true; }));
  const std::size_t loads = network.names("loadRewardedAd").size();
  // The ad closes without a reward event before it. The callback isn't told false either, so a
  // caller can't learn of the early close from it.
  network.rewardedEvents.hidden.raise(kRewardedUnit, AdInfo{});
  EXPECT_FALSE(called);
  // Counted from after the set-up's own load, so the one extra load is the reload on close.
  EXPECT_EQ(network.names("loadRewardedAd").size(), loads + 1);
}

TEST_F(AdsManagerRewarded, ItsHandlersOutliveTheManagerHarmlessly) {
  ApplovinAdsManager& manager = startedManager();
  reportInitialised();
  destroy(&manager.gameObject());
  // Runs a frame so that the destruction is complete before any event is raised.
  world->frame();
  // These events must not reach into the destroyed manager, whichever format they belong to, and
  // neither may the initialised event below.
  network.rewardedEvents.receivedReward.raise(kRewardedUnit, AdReward{}, AdInfo{});
  network.interstitialEvents.loadFailed.raise(kInterUnit, AdErrorInfo{});
  reportInitialised();
  // After its destruction the shared instance is null, neither a stale pointer nor a newly made
  // manager.
  EXPECT_EQ(ApplovinAdsManager::SharedInstance(), nullptr);
}

}  // namespace
}  // namespace renovo::test
