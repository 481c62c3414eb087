#pragma once
// What the physics world keeps for each enabled collider. Private to engine/physics/.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/shape_geometry.hpp"

namespace renovo::engine {

class PhysicsWorld;

struct PhysicsEntry {
  Collider* collider = nullptr;
  PhysicsWorld* owner = nullptr;
  std::uint64_t serial = 0;       // registration order, for a stable contact order
  std::size_t index = 0;          // in the world's list
  bool dirty = false;             // sizes changed since it was last mirrored
  ShapeGeometry geometry;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  btCollisionObject object;
  bool inBullet = false;
  bool outside = false;  // beyond the world's bound, so kept out of Bullet
  // The object of the body it moves with, null for scenery.
  const GameObject* body = nullptr;
};

struct PhysicsAccess {
  static PhysicsEntry*& entry(Collider& c) { return c.entry_; }
  static PhysicsEntry* entry(const Collider& c) { return c.entry_; }
};

inline PhysicsEntry* entryOf(const btCollisionObject* o) { return static_cast<PhysicsEntry*>(o->getUserPointer()); }

}  // namespace renovo::engine
