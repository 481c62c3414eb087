#pragma once
// The camera's view volume as six planes, for skipping what it cannot see. Tests take
// world boxes, so anything that knows tighter volumes (rooms, portals) can cull first.
#include <array>

#include "platform/math.hpp"
#include "platform/physics.hpp"

namespace renovo::engine {

class Frustum {
 public:
  // From a projection times view matrix (GL clip space, -w..w on every axis).
  static Frustum fromViewProjection(const Mat4& viewProjection);

  // False only when the box lies wholly outside one plane; a box near a corner may
  // pass without being seen, which costs a draw and no picture.
  bool intersects(const Bounds& box) const;

 private:
  std::array<Vec4, 6> planes_{};  // xyz inward normal, w offset
};

// The world box around a local box moved by `model`.
Bounds worldBounds(const Bounds& local, const Mat4& model);

}  // namespace renovo::engine
