// The engine core's hot paths: idle frames, scene unloads, instantiation and named messages.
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

// A piece of furniture: fields only, no per-frame or first-frame step.
struct Still : Component {
  RENOVO_COMPONENT(Still)
  int price = 0;
};
const ClassInfo& Still::staticClass() {
  static const ClassInfo& info = ClassBuilder<Still>("Still").field("price", &Still::price).build();
  return info;
}

// A frame of a house where nothing moves: components that have no step to run.
void BM_StillFrame(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world("");
  Scene& scene = world.newEmptyScene();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.createObject("o", scene)->addComponent<Still>();
  world.frame();
  for (auto _ : state) world.frame();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StillFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Waits far longer than any run, so the routine is still pending at the unload.
struct Waiter : Component {
  RENOVO_COMPONENT(Waiter)
  Routine linger() { co_await Wait::seconds(1e6); }
};
const ClassInfo& Waiter::staticClass() {
  static const ClassInfo& info = ClassBuilder<Waiter>("Waiter").build();
  return info;
}

// Replacing a scene of N root objects, each with a component and, for the second
// argument 1, a waiting routine; the time runs until the old scene's memory is back.
void BM_UnloadScene(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world("");
  const int count = static_cast<int>(state.range(0));
  const bool routines = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    Scene& scene = world.newEmptyScene();
    for (int i = 0; i < count; ++i) {
      auto* w = world.createObject("o", scene)->addComponent<Waiter>();
      if (routines) w->startRoutine(w->linger());
    }
    world.frame();
    state.ResumeTiming();
    world.newEmptyScene();
    world.frame();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnloadScene)->Args({10000, 0})->Args({10000, 1})->Args({100000, 1})->Unit(benchmark::kMillisecond);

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
