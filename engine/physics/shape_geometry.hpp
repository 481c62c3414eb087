#pragma once
// A collider's shape as it stands in the world: its sizes with the world scale applied,
// and its pose. Bounds and Bullet shapes are both made from this.
#include <vector>

#include "platform/physics.hpp"

namespace renovo::engine {

struct ShapeGeometry {
  enum class Kind { Box, Sphere, Capsule, Compound };
  struct Part {
    Vec3 offset{0, 0, 0};  // from the collider's origin, before its rotation
    Vec3 half{0, 0, 0};
    friend bool operator==(const Part&, const Part&) = default;
  };
  Kind kind = Kind::Box;
  Vec3 half{0, 0, 0};  // box
  float radius = 0;    // sphere, capsule
  float height = 0;    // capsule, caps included
  int axis = 1;        // capsule
  std::vector<Part> parts;
  friend bool operator==(const ShapeGeometry&, const ShapeGeometry&) = default;
};

struct ShapePose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
};

ShapeGeometry geometryOf(const Collider& collider);
ShapePose poseOf(const Collider& collider);
Bounds boundsOf(const ShapeGeometry& geometry, const ShapePose& pose);

// Normals that are an axis but for rounding become that axis exactly, so game code may
// compare them with == (a wall facing -z reads (0, 0, -1)).
Vec3 cleanNormal(const Vec3& n);

}  // namespace renovo::engine
