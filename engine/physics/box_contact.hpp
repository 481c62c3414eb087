#pragma once
// Whether two boxes come within a gap of each other, by separating axes. Bullet's general
// contact test costs microseconds a pair, and a pile of objects on one spot gives a trigger
// in it thousands of pairs a step; most of a house is boxes. Private to engine/physics/.
#include "platform/math.hpp"

namespace renovo::engine {

struct OrientedBox {
  Vec3 center{0, 0, 0};
  glm::mat3 axes{1};  // columns: the box's x, y and z axes, unit length
  Vec3 half{0, 0, 0};
};

// Within `gap` along any face normal counts, so corners count a little farther out than
// faces do.
bool boxesWithin(const OrientedBox& a, const OrientedBox& b, float gap);

}  // namespace renovo::engine
