/*
 * Exercises the simulated ad network through its public calls and a clock that the tests move by
 * hand. A fixture builds the network from a fixed deployment and hangs a recorder on its event
 * lists, which turns each report into a short string. A test then makes a request, advances the
 * clock and takes the recorded strings, comparing both their wording and their order. Taking
 * empties the record, so a check covers what arrived since the previous take. Times given to
 * advance are absolute seconds on the network's own clock, which starts at 0, and reports wait for
 * that call.
 */
#include "device/simulated_ad_network.hpp"

#include <gtest/gtest.h>

namespace renovo::device {
namespace {

using Format = SimulatedAdNetwork::Format;

// The key is 86 characters long, 43 of 'a' and 43 of '_', and the three unit ids differ from one
// another; the tests rely on both. The delays are small round numbers, so the expected moments can
// be worked out by hand: ready 1 s after initialising, a load answered after 0.5 s, a reward after
// 5 s.
DeploymentConfig deployment() {
  DeploymentConfig c;
  c.adSdkKey = std::string(43, 'a') + std::string(43, '_');
  c.interstitialAdUnitId = "0123456789abcdef";
  c.rewardedAdUnitId = "abcdef0123456789";
  c.bannerAdUnitId = "a1b2c3d4e5f60718";
  c.adNetwork.initializationDelay = 1;
  c.adNetwork.loadLatency = 0.5;
  c.adNetwork.rewardedAdLength = 5;
  return c;
}

// Everything the network reported, in order.
class Events {
 public:
  // The handlers capture this object's address, so a recorder has to stay in place while its
  // network can still report.
  explicit Events(SimulatedAdNetwork& n) {
    n.sdkInitialized.subscribe([this](const AdSdkConfiguration&) { seen.push_back("initialised"); });
    watch(n.interstitialEvents, "interstitial");
    watch(n.rewardedEvents, "rewarded");
    n.bannerEvents.loaded.subscribe([this](const std::string&, const AdInfo&) { seen.push_back("banner loaded"); });
    n.bannerEvents.loadFailed.subscribe(
        [this](const std::string&, const AdErrorInfo&) { seen.push_back("banner load failed"); });
  }
  // Hands over the list and leaves an empty one behind, so the next call returns later events
  // alone.
  std::vector<std::string> take() { return std::exchange(seen, {}); }

 private:
  // The handlers copy f, because the string made from the caller's literal is gone once this
  // function returns.
  void watch(FullScreenAdEvents& e, const std::string& f) {
    e.loaded.subscribe([this, f](const std::string&, const AdInfo&) { seen.push_back(f + " loaded"); });
    e.loadFailed.subscribe([this, f](const std::string&, const AdErrorInfo& err) {
      // The code goes into the text so that a test can tell one reason for failure from another.
      seen.push_back(f + " load failed " + std::to_string(err.code));
    });
    e.displayed.subscribe([this, f](const std::string&, const AdInfo&) { seen.push_back(f + " displayed"); });
    e.hidden.subscribe([this, f](const std::string&, const AdInfo&) { seen.push_back(f + " hidden"); });
    e.displayFailed.subscribe(
        [this, f](const std::string&, const AdErrorInfo&, const AdInfo&) { seen.push_back(f + " display failed"); });
    e.receivedReward.subscribe(
        [this, f](const std::string&, const AdReward&, const AdInfo&) { seen.push_back(f + " reward"); });
    e.revenuePaid.subscribe([this, f](const std::string&, const AdInfo&) { seen.push_back(f + " revenue"); });
  }
  std::vector<std::string> seen;
};

using V = std::vector<std::string>;

class SimulatedAdNetworkTest : public ::testing::Test {
 protected:
  // Brings the network to its ready state: the key goes in before initialisation, the clock moves
  // by exactly the configured delay, and the resulting report is thrown away. In a fresh test this
  // leaves the clock at 1 with nothing recorded.
  void start() {
    network.setSdkKey(config.adSdkKey);
    network.initializeSdk();
    network.advance(network.now() + config.adNetwork.initializationDelay);
    events.take();
  }
  // Turns a step into the absolute time that advance expects.
  void after(double seconds) { network.advance(network.now() + seconds); }
  DeploymentConfig config = deployment();
  // The order of these members matters: the network is built from config, and the recorder
  // subscribes to the network.
  SimulatedAdNetwork network{config};
  Events events{network};
};

TEST_F(SimulatedAdNetworkTest, InitialisationIsReportedOnceAfterItsDelay) {
  network.setSdkKey(config.adSdkKey);
  network.initializeSdk();
  // The repeated call must not lead to a second report, which the single entry expected at time 1
  // and the silence up to time 10 confirm.
  network.initializeSdk();
  EXPECT_TRUE(events.take().empty()) << "events wait for advance()";
  network.advance(0.99);
  EXPECT_TRUE(events.take().empty());
  network.advance(1);
  EXPECT_EQ(events.take(), V{"initialised"});
  EXPECT_TRUE(network.isInitialized());
  network.advance(10);
  EXPECT_TRUE(events.take().empty());
}

TEST_F(SimulatedAdNetworkTest, RefusedKeysNeverInitialise) {
  // Two of the keys have the deployment key's length of 86, so length alone cannot be what refuses
  // them.
  for (const std::string& key : {std::string(), std::string(86, '+'), std::string(86, 'b')}) {
    SimulatedAdNetwork other(config);
    Events seen(other);
    other.setSdkKey(key);  // malformed, or well formed but not the deployment's
    other.initializeSdk();
    other.advance(100);
    EXPECT_TRUE(seen.take().empty()) << key;
    EXPECT_FALSE(other.isInitialized());
  }
  DeploymentConfig broken = config;
  // Two formats now share one unit id. That counts as a startup problem, and the network stays
  // uninitialised even with the matching key.
  broken.bannerAdUnitId = broken.rewardedAdUnitId;
  SimulatedAdNetwork refused(broken);
  EXPECT_FALSE(refused.startupProblem().empty());
  refused.setSdkKey(broken.adSdkKey);
  refused.initializeSdk();
  refused.advance(100);
  EXPECT_FALSE(refused.isInitialized());
}

TEST_F(SimulatedAdNetworkTest, LoadsTakeTheirLatencyAndFillAsTold) {
  network.loadInterstitial(config.interstitialAdUnitId);
  // The clock is now at 1, so start() below finishes initialising at 2 and the loads after it
  // count from there.
  after(1);
  EXPECT_EQ(events.take(), V{"interstitial load failed -5"}) << "before initialisation";
  start();
  network.loadInterstitial(config.interstitialAdUnitId);
  network.loadInterstitial(config.interstitialAdUnitId);  // one at a time per unit
  // Asked for at 2 with a latency of 0.5, the ad is still missing at 2.4 and there at 2.5. One
  // "loaded" entry for two requests shows that the second was dropped.
  after(0.4);
  EXPECT_FALSE(network.isInterstitialReady(config.interstitialAdUnitId));
  after(0.1);
  EXPECT_EQ(events.take(), V{"interstitial loaded"});
  EXPECT_TRUE(network.isInterstitialReady(config.interstitialAdUnitId));
  EXPECT_FALSE(network.isRewardedAdReady(config.rewardedAdUnitId));

  // Both requests below go in before the clock moves. Each gets its own failure code, and the
  // order of the two reports is part of the check.
  network.setFill(Format::Rewarded, false);
  network.loadRewardedAd(config.rewardedAdUnitId);
  network.loadRewardedAd("ffffffffffffffff");
  after(1);
  EXPECT_EQ(events.take(), (V{"rewarded load failed -5603", "rewarded load failed 204"}));
}

TEST_F(SimulatedAdNetworkTest, AFillRateBetweenNoneAndAllFillsSomeLoads) {
  config.adNetwork.interstitialFillRate = 0.5;
  // The fixture's network was built before the rate changed, so the test makes one from the
  // altered config.
  SimulatedAdNetwork half(config);
  half.setSdkKey(config.adSdkKey);
  half.initializeSdk();
  half.advance(1);
  int filled = 0, failed = 0;
  half.interstitialEvents.loaded.subscribe([&](const std::string&, const AdInfo&) { ++filled; });
  half.interstitialEvents.loadFailed.subscribe([&](const std::string&, const AdErrorInfo&) { ++failed; });
  double now = 1;
  // Each round steps 1 s, longer than the 0.5 s latency, so its answer arrives within the round. A
  // filled ad is shown and closed straight away, which frees the unit for the next load.
  for (int i = 0; i < 200; ++i) {
    half.loadInterstitial(config.interstitialAdUnitId);
    half.advance(now += 1);
    if (half.isInterstitialReady(config.interstitialAdUnitId)) {
      half.showInterstitial(config.interstitialAdUnitId, "", "");
      half.closeAd();
    }
  }
  // Every load gets exactly one answer. At a rate of 0.5 about 100 of the 200 should fill, and the
  // bounds of 50 leave wide room for chance.
  EXPECT_EQ(filled + failed, 200);
  EXPECT_GT(filled, 50);
  EXPECT_GT(failed, 50);
}

TEST_F(SimulatedAdNetworkTest, ARewardedAdPaysOnceAfterItsLengthAndClosesWhenTold) {
  start();
  network.loadRewardedAd(config.rewardedAdUnitId);
  network.advance(2);
  events.take();
  network.showRewardedAd(config.rewardedAdUnitId, "", "");
  ASSERT_TRUE(network.adOnScreen());
  EXPECT_EQ(network.adOnScreen()->format, Format::Rewarded);
  // The clock already stands at 2, so this moves no time and just delivers what the show reported.
  // With a length of 5 the reward falls due at 7: absent at 6.9, present at 7, and not repeated at
  // 9.
  network.advance(2);
  EXPECT_EQ(events.take(), (V{"rewarded displayed", "rewarded revenue"}));
  network.advance(6.9);
  EXPECT_TRUE(events.take().empty());
  network.advance(7);
  network.advance(9);
  EXPECT_EQ(events.take(), V{"rewarded reward"});
  // The reward has been paid by now, so finishing adds nothing but the closing report.
  network.finishAd();
  network.advance(9);
  EXPECT_EQ(events.take(), V{"rewarded hidden"}) << "no second reward";
  EXPECT_FALSE(network.adOnScreen());
}

TEST_F(SimulatedAdNetworkTest, ClosingEarlyPaysNothingAndFinishingPaysAtOnce) {
  start();
  for (bool finish : {false, true}) {
    network.loadRewardedAd(config.rewardedAdUnitId);
    network.advance(network.now() + 1);
    events.take();
    network.showRewardedAd(config.rewardedAdUnitId, "", "");
    // One second of a five-second ad has run, so no reward is due yet whichever way the ad ends.
    network.advance(network.now() + 1);
    events.take();
    if (finish) network.finishAd();
    else network.closeAd();
    // Ten seconds carry the clock past the moment the reward would have come due, so a late
    // payment after an early close would show up here.
    network.advance(network.now() + 10);
    EXPECT_EQ(events.take(), (finish ? V{"rewarded reward", "rewarded hidden"} : V{"rewarded hidden"}));
  }
}

TEST_F(SimulatedAdNetworkTest, AFailedDisplayUsesUpTheAdAndAShowWithoutOneFails) {
  start();
  // Nothing has been loaded, and the show is answered with a failure report instead of being
  // ignored.
  network.showInterstitial(config.interstitialAdUnitId, "", "");
  network.advance(2);
  EXPECT_EQ(events.take(), V{"interstitial display failed"});
  network.loadInterstitial(config.interstitialAdUnitId);
  network.advance(3);
  events.take();
  network.failNextDisplay();
  network.showInterstitial(config.interstitialAdUnitId, "", "");
  network.advance(3);
  EXPECT_EQ(events.take(), V{"interstitial display failed"});
  EXPECT_FALSE(network.adOnScreen());
  // The ad that failed to display is spent: another show needs another load.
  EXPECT_FALSE(network.isInterstitialReady(config.interstitialAdUnitId));
}

TEST_F(SimulatedAdNetworkTest, TheBannerKeepsItsSettingsAndShowsOnlyOnRequest) {
  start();
  network.createBanner(config.bannerAdUnitId, BannerPosition::BottomCenter);
  network.setBannerWidth(config.bannerAdUnitId, 320);
  network.setBannerBackgroundColor(config.bannerAdUnitId, Color(0.5f, 0.5f, 0.5f, 1));
  network.setBannerExtraParameter(config.bannerAdUnitId, "adaptive_banner", "false");
  network.setBannerWidth("0000000000000000", 10);  // another unit: no banner of that id
  ASSERT_NE(network.banner(), nullptr);
  // Creating a banner does not put it on screen; that takes showBanner.
  EXPECT_FALSE(network.bannerShown());
  network.showBanner(config.bannerAdUnitId);
  EXPECT_TRUE(network.bannerShown());
  EXPECT_EQ(network.banner()->width, 320);
  EXPECT_EQ(network.banner()->background, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(network.banner()->extraParameters.at("adaptive_banner"), "false");
  // The test makes no load call for the banner, yet one load is reported.
  network.advance(2);
  EXPECT_EQ(events.take(), V{"banner loaded"});
  network.hideBanner(config.bannerAdUnitId);
  EXPECT_FALSE(network.bannerShown());
}

}  // namespace
}  // namespace renovo::device
