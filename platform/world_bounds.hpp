#pragma once
// How far out and how large a thing may be in the world. A house needs a few hundred
// metres; well past these numbers floats lose the centimetres a house is built of, and
// the physics world's arithmetic overflows. Save loading, scene files and the physics
// world all judge by these.
#include <cmath>

#include "platform/math.hpp"

namespace renovo {

// Metres from the origin along each axis.
inline constexpr float WorldBound = 10'000;
// Of each axis of an object's scale, either way.
inline constexpr float MinScale = 1e-3f;
inline constexpr float MaxScale = 1e3f;

inline bool insideWorld(const Vec3& p) {
  for (int i = 0; i < 3; ++i)
    if (!(std::abs(p[i]) <= WorldBound)) return false;  // NaN fails too
  return true;
}

inline bool finiteVec(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline bool saneScale(const Vec3& s) {
  for (int i = 0; i < 3; ++i)
    if (!(std::abs(s[i]) >= MinScale && std::abs(s[i]) <= MaxScale)) return false;
  return true;
}

}  // namespace renovo
