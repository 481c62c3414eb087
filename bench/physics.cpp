// Physics in a large house: one ray against 100, 1,000 and 10,000 box colliders, and one
// frame's physics work (the aim ray plus a moving trigger's contacts) among 10,000. Then a
// pile of N bodies on one spot, as a crafted save leaves it: a step with a trigger in it,
// a step without, and a player's capsule sweep into it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/reflection.hpp"

namespace renovo {
namespace {

constexpr float kRoom = 6;       // metres a side
constexpr int kPerRoom = 10;     // floor, four walls, five pieces of furniture
constexpr float kAimLength = 10;

struct House {
  int side = 0;  // rooms along x
  int rooms = 0;
};

// A grid of rooms, `colliders` boxes in all, each on its own object.
House buildHouse(engine::World& world, Scene& scene, int colliders) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> inside(1, kRoom - 1), extent(0.4f, 1.6f);
  House house;
  const int rooms = (colliders + kPerRoom - 1) / kPerRoom;
  house.rooms = rooms;
  house.side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(rooms))));
  int made = 0;
  auto add = [&](Vec3 center, Vec3 size) {
    if (made++ >= colliders) return;
    GameObject* o = world.createObject("part", scene);
    o->transform().setPosition(center);
    o->addComponent<BoxCollider>()->setSize(size);
  };
  for (int r = 0; r < rooms; ++r) {
    const Vec3 o(static_cast<float>(r % house.side) * kRoom, 0, static_cast<float>(r / house.side) * kRoom);
    add(o + Vec3(kRoom / 2, -0.05f, kRoom / 2), {kRoom, 0.1f, kRoom});
    add(o + Vec3(kRoom / 2, 1.4f, 0), {kRoom, 2.8f, 0.1f});
    add(o + Vec3(kRoom / 2, 1.4f, kRoom), {kRoom, 2.8f, 0.1f});
    add(o + Vec3(0, 1.4f, kRoom / 2), {0.1f, 2.8f, kRoom});
    add(o + Vec3(kRoom, 1.4f, kRoom / 2), {0.1f, 2.8f, kRoom});
    for (int f = 0; f < kPerRoom - 5; ++f) {
      const Vec3 size(extent(rng), extent(rng), extent(rng));
      add(o + Vec3(inside(rng), size.y / 2, inside(rng)), size);
    }
  }
  return house;
}

// Aim rays from eye height in random rooms, looking about level in any direction.
std::vector<Ray> aimRays(const House& house, int count) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> room(0, house.rooms - 1);
  std::uniform_real_distribution<float> inside(0.5f, kRoom - 0.5f), yaw(0, 360), pitch(-30, 10);
  std::vector<Ray> rays;
  for (int i = 0; i < count; ++i) {
    const int r = room(rng);
    const Vec3 origin(static_cast<float>(r % house.side) * kRoom + inside(rng), 1.6f,
                      static_cast<float>(r / house.side) * kRoom + inside(rng));
    rays.push_back({origin, forwardOf(eulerToQuat({pitch(rng), yaw(rng), 0}))});
  }
  return rays;
}

void BM_RayInHouse(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world("");
  Scene& scene = world.newEmptyScene();
  const House house = buildHouse(world, scene, static_cast<int>(state.range(0)));
  const auto rays = aimRays(house, 1024);
  std::size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 1023];
    hits += Physics::raycast(r, kAimLength, LayerMask{}, true, hit);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["colliders"] = static_cast<double>(engine::PhysicsWorld::of(engine::World::current())->colliderCount());
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayInHouse)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

class Counter : public Component {
  RENOVO_COMPONENT(Counter)
  std::int64_t contacts = 0;

 protected:
  void onContact(Collider&) override { ++contacts; }
};
const ClassInfo& Counter::staticClass() {
  static const ClassInfo& info = ClassBuilder<Counter>("Counter").build();
  return info;
}

// A trigger body sliding through the rooms and a camera turning as it casts the aim ray.
struct Play {
  GameObject* camera;
  GameObject* mover;
  Counter* counter;
  std::vector<Vec3> path;
  std::size_t frame = 0;

  Play(engine::World& world, Scene& scene, const House& house) {
    camera = world.createObject("camera", scene);
    camera->transform().setPosition({kRoom / 2, 1.6f, kRoom / 2});
    mover = world.createObject("moving", scene);
    mover->addComponent<KinematicBody>();
    mover->addComponent<BoxCollider>()->setTrigger(true);
    counter = mover->addComponent<Counter>();
    for (int i = 0; i < 600; ++i) {
      const float t = static_cast<float>(i) / 600.0f * static_cast<float>(house.side) * kRoom;
      path.emplace_back(t, 0.5f, std::fmod(t * 0.7f, static_cast<float>(house.side) * kRoom));
    }
  }
  // What game code does in a frame: moves the object and turns the view.
  void move() {
    mover->transform().setPosition(path[frame % path.size()]);
    camera->transform().setEulerAngles({0, static_cast<float>(frame % 360), 0});
    ++frame;
  }
  bool aim() {
    RaycastHit hit;
    const Ray r = viewportRay(camera->transform(), 60, 16.0f / 9.0f, {0.5f, 0.5f});
    return Physics::raycast(r, kAimLength, LayerMask{}, true, hit);
  }
};

// One physics step (sync, contacts of the moving trigger) plus the aim ray, as in a frame.
void BM_PhysicsFrameWork(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world("");
  Scene& scene = world.newEmptyScene();
  const House house = buildHouse(world, scene, 10000);
  Play play(world, scene, house);
  auto& physics = engine::PhysicsWorld::of(world);
  for (auto _ : state) {
    play.move();
    physics.step();
    benchmark::DoNotOptimize(play.aim());
  }
  state.counters["contacts per step"] =
      static_cast<double>(play.counter->contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsFrameWork)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the same house, with and without that work, to show its share.
void BM_HouseFrame(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world("");
  Scene& scene = world.newEmptyScene();
  const House house = buildHouse(world, scene, 10000);
  Play play(world, scene, house);
  const bool busy = state.range(0) != 0;
  auto& physics = engine::PhysicsWorld::of(world);
  physics.setFixedStep(world.clock().step);
  world.frame();
  for (auto _ : state) {
    if (busy) play.move();
    world.frame();
    if (busy) benchmark::DoNotOptimize(play.aim());
  }
  state.SetLabel(busy ? "aim ray + moving trigger" : "nothing moves");
}
BENCHMARK(BM_HouseFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// `count` stools on one spot in the middle of the first room; the spot.
Vec3 pileOfStools(engine::World& world, Scene& scene, int count) {
  const Vec3 spot(kRoom / 2, 0.3f, kRoom / 2);
  for (int i = 0; i < count; ++i) {
    GameObject* o = world.createObject("stool", scene);
    o->transform().setPosition(spot);
    o->addComponent<KinematicBody>();
    o->addComponent<BoxCollider>()->setSize({0.5f, 0.6f, 0.5f});
  }
  return spot;
}

// N bodies on one spot in the house; `near` puts a trigger body in the pile (an object
// being placed there), otherwise it stays in another room. One step per iteration.
void BM_PileStep(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world("");
  Scene& scene = world.newEmptyScene();
  buildHouse(world, scene, 10000);
  const Vec3 spot = pileOfStools(world, scene, static_cast<int>(state.range(0)));
  GameObject* mover = world.createObject("moving", scene);
  mover->addComponent<KinematicBody>();
  mover->addComponent<BoxCollider>()->setTrigger(true);
  auto* counter = mover->addComponent<Counter>();
  const bool near = state.range(1) != 0;
  const Vec3 at = near ? spot : spot + Vec3(3 * kRoom, 0, 0);
  auto& physics = engine::PhysicsWorld::of(world);
  physics.step();
  counter->contacts = 0;
  std::size_t frame = 0;
  for (auto _ : state) {
    mover->transform().setPosition(at + Vec3(static_cast<float>(++frame % 7) * 0.01f, 0, 0));
    physics.step();
  }
  state.counters["contacts per step"] =
      static_cast<double>(counter->contacts) / static_cast<double>(state.iterations());
  state.SetLabel(near ? "a trigger in the pile" : "no trigger near");
}
BENCHMARK(BM_PileStep)->Args({8000, 0})->Args({8000, 1})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

// A player's capsule swept a metre into the pile, as walking into it does.
void BM_PileSweep(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world("");
  Scene& scene = world.newEmptyScene();
  buildHouse(world, scene, 10000);
  const Vec3 spot = pileOfStools(world, scene, static_cast<int>(state.range(0)));
  auto& physics = engine::PhysicsWorld::of(world);
  physics.step();
  engine::PhysicsWorld::SweepHit hit;
  std::size_t hits = 0;
  for (auto _ : state)
    hits += physics.sweepCapsule(0.4f, 1.8f, spot + Vec3(-1.2f, 0.7f, 0), {1, 0, 0}, nullptr, hit);
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PileSweep)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace renovo
