#pragma once
// A world over tests/fixtures/front (scene 0 "start", 1 "next", 2 "slow", whose one part
// loads only when a test lets it), with the front end's, the studio's and the ads' classes,
// a random source that picks what a test says, a recording link opener, an ad network
// that records what it is asked and a review flow that answers at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/classes.hpp"
#include "ads/ads_fixture.hpp"
#include "device/recording_link_opener.hpp"
#include "device/simulated_in_app_review.hpp"
#include "engine/core/world.hpp"
#include "frontend/classes.hpp"
#include "frontend/load_scene_manager.hpp"
#include "frontend/loading_screen_settings.hpp"
#include "frontend/loading_script.hpp"
#include "platform/log.hpp"
#include "platform/services.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"
#include "services/classes.hpp"
#include "services/vantor_settings.hpp"
#include "support/memory_settings.hpp"

namespace renovo::test {

using frontend::LoadingScreenSettings;
using frontend::LoadingScript;
using frontend::LoadSceneManager;
using studio::VantorSettings;

// Picks the given indices in turn (clamped to the range asked) and notes the game time
// of every pick.
class ScriptedRandom final : public RandomSource {
 public:
  std::vector<int> picks;
  std::vector<double> pickTimes;
  int range(int minInclusive, int maxExclusive) override {
    pickTimes.push_back(Time::time());
    const int wanted = picks.empty() ? minInclusive : picks[(pickTimes.size() - 1) % picks.size()];
    return std::clamp(wanted, minInclusive, std::max(minInclusive, maxExclusive - 1));
  }
  void seed(unsigned) override {}
};

// What the slow scene's part is: a resource whose loading waits for the test.
class HeldResource : public Resource {
 public:
  static constexpr const char* Kind = "held";
  const char* kind() const override { return Kind; }
};

class FrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    studio::registerStudioServiceClasses();
    frontend::registerFrontendClasses();
    ads::registerAdsClasses();
    Log::setCaptureEnabled(true);
    Log::clearCapture();
    saved_ = Services::current();
    config.adSdkKey = kGoodKey;
    config.interstitialAdUnitId = kInterUnit;
    config.rewardedAdUnitId = kRewardedUnit;
    config.bannerAdUnitId = kBannerUnit;
    installServices();
    LoadingScreenSettings::sceneNumber = 0;
    LoadingScreenSettings::loadingCallback = nullptr;
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/front");
    released_.store(false);
    engine::ResourceCache::registerLoader(HeldResource::Kind, [](engine::ResourceCache&, const std::string&) {
      // Bounded, so that a broken test cannot hang the run.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!released_.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return std::make_shared<HeldResource>();
    });
  }
  void TearDown() override {
    released_.store(true);
    world.reset();
    LoadingScreenSettings::loadingCallback = nullptr;
    Services::install(saved_);
  }

  void installServices() {
    Services s;
    s.settings = &settings;
    s.random = &random;
    s.links = &links;
    s.adNetwork = &network;
    s.review = &review;
    s.config = config;
    Services::install(s);
  }
  void releaseHeldLoad() { released_.store(true); }

  // The first build scene, past its first frame.
  void openStart() {
    ASSERT_TRUE(world->loadSceneNow(0));
    world->frame();
  }
  std::string sceneName() const { return world->activeScene() ? world->activeScene()->name() : "none"; }
  GameObject* canvas() const { return world->find("LoadingCanvas(Clone)"); }
  LoadingScript* script() const { return canvas() ? canvas()->getComponent<LoadingScript>() : nullptr; }
  template <class T>
  T* part(const std::string& name) const {
    GameObject* o = world->find("LoadingCanvas(Clone)/" + name);
    return o ? o->getComponent<T>() : nullptr;
  }
  std::string percent() const { return part<Text>("Percent") ? part<Text>("Percent")->text : "(no percent text)"; }
  // Frames until the active scene is `name` (the background build waited for first), at
  // most `maxFrames`; false when it never came.
  bool runUntilScene(const std::string& name, int maxFrames) {
    for (int i = 0; i < maxFrames && sceneName() != name; ++i) {
      world->waitForSceneBuilds(60);
      world->frame();
    }
    return sceneName() == name;
  }

  MemorySettings settings;
  ScriptedRandom random;
  device::RecordingLinkOpener links;
  RecordingAdNetwork network;
  device::SimulatedInAppReview review{0.0};
  DeploymentConfig config;
  std::unique_ptr<engine::World> world;

 private:
  Services saved_;
  static inline std::atomic<bool> released_{false};
};

}  // namespace renovo::test
