// The engine core's hot paths: an idle frame, instantiation and named messages.
#include <benchmark/benchmark.h>

#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"

namespace renovo {
namespace {

struct Idle : Component {
  RENOVO_COMPONENT(Idle)
  int hits = 0;
  Ref<GameObject> other;
  void update() override {}
  void Hit() { ++hits; }
};
const ClassInfo& Idle::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<Idle>("Idle").field("hits", &Idle::hits).field("other", &Idle::other).op("Hit", &Idle::Hit).build();
  return info;
}

void BM_IdleFrame(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world("");
  Scene& scene = world.newEmptyScene();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.createObject("o", scene)->addComponent<Idle>();
  world.frame();
  for (auto _ : state) world.frame();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_IdleFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A 50-object template: a root with 7 groups of 7 parts, each part pointing at its group.
std::shared_ptr<Template> makeTemplate() {
  auto storage = std::make_unique<Scene>("storage", -1);
  engine::World* world = engine::World::current();
  GameObject* root = world->createObject("Sofa", *storage);
  for (int g = 0; g < 7; ++g) {
    GameObject* group = world->createObject("group", *storage, &root->transform());
    for (int p = 0; p < 6; ++p) {
      GameObject* part = world->createObject("part", *storage, &group->transform());
      part->addComponent<Idle>()->other = group;
    }
  }
  return std::make_shared<Template>(std::move(storage));
}

void BM_InstantiateTemplate(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world("");
  world.newEmptyScene();
  auto tmpl = makeTemplate();
  for (auto _ : state) {
    GameObject* copy = instantiate(*tmpl);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    destroy(copy);
    world.frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

void BM_NamedMessage(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world("");
  Scene& scene = world.newEmptyScene();
  GameObject* o = world.createObject("o", scene);
  for (int i = 0; i < 4; ++i) o->addComponent<Idle>();
  for (auto _ : state) benchmark::DoNotOptimize(o->sendMessage("Hit"));
}
BENCHMARK(BM_NamedMessage);

}  // namespace
}  // namespace renovo
