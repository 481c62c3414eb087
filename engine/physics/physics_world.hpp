#pragma once
// The physics of one world: a Bullet collision world that mirrors the enabled colliders,
// fixed steps with their contact steps, ray casts and the capsule sweeps of the character
// controller. Bullet stays inside engine/physics/.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/physics.hpp"

namespace renovo::engine {

class PhysicsWorld final : public System<PhysicsWorld> {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Steps run on game time in the Physics stage: none at time scale 0, and never more than
  // maxStepsPerFrame in one frame (the time beyond is dropped).
  void setFixedStep(double seconds);
  double fixedStep() const;
  void setMaxStepsPerFrame(int steps);
  int maxStepsPerFrame() const;
  std::int64_t stepsRun() const;

  // One physics step now: colliders catch up with their transforms, then the contact steps.
  void step();
  // Brings every collider whose transform or size changed up to date (ray casts and sweeps
  // call it themselves).
  void sync();

  // `ignore`: an object whose colliders the ray passes through.
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, bool hitTriggers,
               RaycastHit& hit, const GameObject* ignore = nullptr);
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                     bool hitTriggers);

  struct SweepHit {
    float distance = 0;
    Vec3 normal{0, 0, 0};
    Vec3 point{0, 0, 0};
    Collider* collider = nullptr;
  };
  // The first solid collider not on `ignore` that an upright capsule (its centre at `from`)
  // meets when moved by `delta`.
  bool sweepCapsule(float radius, float height, const Vec3& from, const Vec3& delta, const GameObject* ignore,
                    SweepHit& hit);

  std::size_t colliderCount() const;

  // Called by the colliders and bodies.
  void add(Collider& collider);
  void remove(Collider& collider);
  void shapeChanged(Collider& collider);
  void bodiesChanged();
  void triggerChanged();

 private:
  struct Impl;
  void frameStage();
  World& world_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace renovo::engine
