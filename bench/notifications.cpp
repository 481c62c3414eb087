// One post of "UseItem" on the notification bus to N observers (a house full of doors
// and drawers), delivered as named messages; and one frame of the ads manager with the
// simulated network behind it.
#include <benchmark/benchmark.h>

#include <memory>

#include "ads/applovin_ads_manager.hpp"
#include "ads/classes.hpp"
#include "device/simulated_ad_network.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/services.hpp"
#include "services/classes.hpp"
#include "services/notification_center.hpp"

namespace {

using renovo::studio::NotificationCenter;

// Counts deliveries. The bus reaches UseItem by the name registered in staticClass, so that string
// has to match the one given to AddObserver and PostNotification.
struct Opener : renovo::Component {
  RENOVO_COMPONENT(Opener)
  int uses = 0;
  void UseItem(const NotificationCenter::Notification&) { ++uses; }
};
const renovo::ClassInfo& Opener::staticClass() {
  static const renovo::ClassInfo& info =
      renovo::ClassBuilder<Opener>("BenchOpener").op("UseItem", &Opener::UseItem).build();
  return info;
}

class Quiet final : public renovo::LogSink {
 public:
  void write(std::string_view) override {}
};

void BM_PostToObservers(benchmark::State& state) {
  Quiet quiet;
  // Log is handed a pointer to a local, so the sink is reset to null before quiet goes out of
  // scope.
  renovo::Log::setSink(&quiet);
  renovo::Log::setCaptureEnabled(false);
  renovo::studio::registerStudioServiceClasses();
  renovo::engine::World world(RENOVO_SOURCE_DIR "/content");
  world.newEmptyScene("bench");
  NotificationCenter* center = NotificationCenter::DefaultCenter();
  // Every observer sits on its own object, so with an argument of 1000 a single post has 1000
  // components to reach.
  for (int i = 0; i < state.range(0); ++i)
    center->AddObserver(renovo::GameObject::create("Drawer")->addComponent<Opener>(), "UseItem");
  for (auto _ : state) center->PostNotification(nullptr, "UseItem");
  // An item is one delivery, not one post: 50 posts to 1000 observers count as 50,000 items, which
  // lets the two sizes be compared per observer.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  renovo::Log::setSink(nullptr);
}
BENCHMARK(BM_PostToObservers)->Arg(10)->Arg(1000);

void BM_AdsManagerFrame(benchmark::State& state) {
  Quiet quiet;
  renovo::Log::setSink(&quiet);
  renovo::Log::setCaptureEnabled(false);
  renovo::ads::registerAdsClasses();
  renovo::DeploymentConfig config;
  config.adSdkKey = std::string(86, 'k');
  config.interstitialAdUnitId = "00000000000000a1";
  config.rewardedAdUnitId = "00000000000000a2";
  config.bannerAdUnitId = "00000000000000a3";
  renovo::device::SimulatedAdNetwork network(config);
  renovo::Services services;
  services.adNetwork = &network;
  services.config = config;
  renovo::Services::install(services);
  renovo::engine::World world(RENOVO_SOURCE_DIR "/content");
  // The network's time moves only through this hook, so its work falls inside the timed
  // world.frame(). The hook refers to network, which is declared before world and therefore
  // outlives it.
  world.addStageHook(renovo::engine::Stage::Input, [&] { network.advance(world.clock().realTime); });
  world.newEmptyScene("bench");
  renovo::GameObject::create("ApplovinAdsManager")->addComponent<renovo::ads::ApplovinAdsManager>();
  world.runFrames(120);  // initialised, both ads loaded
  for (auto _ : state) world.frame();
  // The installed services point at the local network; empty ones replace them before it is
  // destroyed.
  renovo::Services::install(renovo::Services{});
  renovo::Log::setSink(nullptr);
}
BENCHMARK(BM_AdsManagerFrame);

}  // namespace
