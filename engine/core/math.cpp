/*
 * Converts between Euler angles in degrees and quaternions with one fixed order: roll about z is
 * applied first, then pitch about x, then yaw about y. quatToEuler reads the angles back from the
 * rotated axes on the basis of that order, so the two must change together.
 */
#include <algorithm>
#include <cmath>

#include "platform/math.hpp"

namespace renovo {

Quat eulerToQuat(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 quatToEuler(const Quat& q) {
  const Vec3 f = q * Vec3(0, 0, 1);
  const Vec3 u = q * Vec3(0, 1, 0);
  const Vec3 r = q * Vec3(1, 0, 0);
  const float sx = std::clamp(-f.y, -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  // Near 90 degrees of pitch, cos(x) approaches 0 and both atan2 calls would get two vanishing
  // arguments.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: roll folds into yaw.
    z = 0;
    y = std::atan2(-r.z, r.x);
  }
  auto deg = [](float a) {
    float v = glm::degrees(a);
    if (v <= -180.0f) v += 360.0f;
    if (std::abs(v) < 1e-4f) v = 0;
    return v;
  };
  return {deg(x), deg(y), deg(z)};
}

}  // namespace renovo
