#include "engine/render/frustum.hpp"

#include <cmath>

namespace renovo::engine {

Frustum Frustum::fromViewProjection(const Mat4& m) {
  // Rows of the matrix (glm is column-major): a point is inside when row3 +- rowK >= 0.
  auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  f.planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& p : f.planes_) {
    const float len = glm::length(Vec3(p));
    if (len > 0) p /= len;
  }
  return f;
}

bool Frustum::intersects(const Bounds& box) const {
  for (const Vec4& p : planes_) {
    const Vec3 n(p);
    // The box's reach along the plane's normal decides how far its centre may stray.
    const float reach = std::abs(n.x) * box.extents.x + std::abs(n.y) * box.extents.y + std::abs(n.z) * box.extents.z;
    if (glm::dot(n, box.center) + p.w < -reach) return false;
  }
  return true;
}

Bounds worldBounds(const Bounds& local, const Mat4& model) {
  // The centre moves with the matrix; the extents grow by the absolute rotation-scale part.
  const Vec3 c = Vec3(model * Vec4(local.center, 1));
  Vec3 e(0);
  for (int col = 0; col < 3; ++col)
    for (int r = 0; r < 3; ++r) e[r] += std::abs(model[col][r]) * local.extents[col];
  return {c, e};
}

}  // namespace renovo::engine
