#pragma once
// A world over a content folder of its own (so that tests can choose what the first
// build scene holds), a deployment with well-formed ad values, and an ad network that
// records what the manager asks of it and raises events only when a test says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/applovin_ads_manager.hpp"
#include "ads/classes.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/services.hpp"
#include "platform/time.hpp"
#include "support/build_scenes.hpp"

namespace renovo::test {

inline const std::string kGoodKey(86, 'K');
inline const std::string kInterUnit = "0123456789abcdef";
inline const std::string kRewardedUnit = "fedcba9876543210";
inline const std::string kBannerUnit = "00112233aabbccdd";

// What the manager asked, in order, with the game time of each call.
struct AdCall {
  std::string what;
  std::string adUnitId;
  double gameTime;
};

class RecordingAdNetwork final : public AdNetwork {
 public:
  std::vector<AdCall> calls;
  bool interstitialReady = false;
  bool rewardedReady = false;
  std::string key;
  float bannerWidth = 0;
  Color bannerColor{0, 0, 0, 0};
  BannerPosition bannerPosition = BannerPosition::TopCenter;
  std::string adaptiveBanner;

  std::vector<std::string> names(const std::string& what) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.what == what) out.push_back(c.adUnitId);
    return out;
  }
  std::vector<double> times(const std::string& what) const {
    std::vector<double> out;
    for (const auto& c : calls)
      if (c.what == what) out.push_back(c.gameTime);
    return out;
  }

  void setSdkKey(const std::string& k) override {
    key = k;
    note("setSdkKey", "");
  }
  void initializeSdk() override { note("initializeSdk", ""); }
  bool isInitialized() const override { return true; }
  void loadInterstitial(const std::string& id) override { note("loadInterstitial", id); }
  bool isInterstitialReady(const std::string& id) const override { return interstitialReady && id == kInterUnit; }
  void showInterstitial(const std::string& id, const std::string&, const std::string&) override {
    note("showInterstitial", id);
  }
  void loadRewardedAd(const std::string& id) override { note("loadRewardedAd", id); }
  bool isRewardedAdReady(const std::string& id) const override { return rewardedReady && id == kRewardedUnit; }
  void showRewardedAd(const std::string& id, const std::string&, const std::string&) override {
    note("showRewardedAd", id);
  }
  void createBanner(const std::string& id, BannerPosition p) override {
    bannerPosition = p;
    note("createBanner", id);
  }
  void setBannerExtraParameter(const std::string& id, const std::string& k, const std::string& v) override {
    if (k == "adaptive_banner") adaptiveBanner = v;
    note("setBannerExtraParameter", id);
  }
  void setBannerWidth(const std::string& id, float w) override {
    bannerWidth = w;
    note("setBannerWidth", id);
  }
  void setBannerBackgroundColor(const std::string& id, Color c) override {
    bannerColor = c;
    note("setBannerBackgroundColor", id);
  }
  void showBanner(const std::string& id) override { note("showBanner", id); }
  void hideBanner(const std::string& id) override { note("hideBanner", id); }

 private:
  void note(const std::string& what, const std::string& id) {
    calls.push_back({what, id, engine::World::current() ? Time::time() : 0.0});
  }
};

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clearCapture();
    ads::registerAdsClasses();
    // One folder per process: tests run side by side, and the sanitizers' allocator puts the
    // fixture at the same address in each of them.
    content_ = std::filesystem::temp_directory_path() /
               ("renovo-ads-test-" + std::to_string(::getpid()) + "-" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(content_ / "scenes");
    config_.adSdkKey = kGoodKey;
    config_.interstitialAdUnitId = kInterUnit;
    config_.rewardedAdUnitId = kRewardedUnit;
    config_.bannerAdUnitId = kBannerUnit;
    saved_ = Services::current();
    Services services;
    services.adNetwork = &network;
    services.config = config_;
    Services::install(services);
  }
  void TearDown() override {
    world.reset();
    Services::install(saved_);
    std::error_code ignored;
    std::filesystem::remove_all(content_, ignored);
  }

  // Writes the build list's scenes (JSON object lists) and opens a world over them with
  // the manager's start-up hook.
  void openWorld(const std::vector<std::string>& sceneObjects) {
    writeBuildScenes(content_, sceneObjects);
    world = std::make_unique<engine::World>(content_.string());
    ads::installAdsStartupHook();
  }

  // A world whose first scene is empty, past the manager's first frame.
  ads::ApplovinAdsManager& startedManager() {
    openWorld({""});
    EXPECT_TRUE(world->loadSceneNow(0));
    world->frame();
    auto* manager = ads::ApplovinAdsManager::SharedInstance();
    if (!manager) throw std::runtime_error("no ads manager after the first scene");
    return *manager;
  }

  void reportInitialised() { network.sdkInitialized.raise(AdSdkConfiguration{true}); }

  // Frames until game time has moved on by `seconds`.
  void runGameSeconds(double seconds) {
    const double until = Time::time() + seconds;
    while (Time::time() < until - 1e-9) world->frame();
  }

  RecordingAdNetwork network;
  Services saved_;
  DeploymentConfig config_;
  std::filesystem::path content_;
  std::unique_ptr<engine::World> world;
};

}  // namespace renovo::test
