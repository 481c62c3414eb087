#include "engine/physics/box_contact.hpp"

#include <cmath>

namespace renovo::engine {

bool boxesWithin(const OrientedBox& a, const OrientedBox& b, float gap) {
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // The epsilon keeps near-parallel edges from making a false cross axis.
      absR[i][j] = std::abs(r[i][j]) + 1e-6f;
    }
  const Vec3 d = b.center - a.center;
  const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  const Vec3 ea = a.half + Vec3(gap);
  const Vec3& eb = b.half;
  // The axes of a, then of b.
  for (int i = 0; i < 3; ++i)
    if (std::abs(t[i]) > ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2]) return false;
  for (int j = 0; j < 3; ++j) {
    const float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::abs(along) > ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j] + eb[j]) return false;
  }
  // The nine crossings of an axis of a with an axis of b.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace renovo::engine
