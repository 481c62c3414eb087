/*
 * Places a camera for a box and turns the enlarged drawing into a small RGBA picture. frameBounds
 * works on the box's eight corners alone, in the camera's own right, up and forward axes, so the
 * turn stays fixed while the position is searched for. shrinkOverBackground relies on the
 * drawing's background being one exact colour. Neither keeps state between calls.
 */
#include "tools/model_view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace renovo::modelpictures {

namespace {

std::array<Vec3, 8> cornersOf(const Bounds& box) {
  std::array<Vec3, 8> c;
  // Each bit of i picks the side on one axis: i = 5 gives +x, -y, +z.
  for (int i = 0; i < 8; ++i) c[i] = box.center + box.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
  return c;
}

}  // namespace

CameraPlace frameBounds(const Bounds& box, const Vec3& euler, float fovDegrees, float fill) {
  const Quat q = eulerToQuat(euler);
  const Vec3 right = rightOf(q), up = upOf(q), forward = forwardOf(q);
  const float t = std::tan(glm::radians(fovDegrees) / 2);
  const auto corners = cornersOf(box);
  Vec3 aim = box.center;
  float distance = 0;
  // The nearest camera on the line through the aim point that holds every corner, then the
  // aim moved so that the corners' picture is centred; a few rounds settle both.
  for (int round = 0; round < 8; ++round) {
    distance = 0;
    for (const Vec3& c : corners) {
      const Vec3 v = c - aim;
      const float z = glm::dot(v, forward);
      // A corner fits when its sideways offset over its depth (distance + z) is at most t * fill;
      // solved for distance, the corner needing the most wins.
      distance = std::max(
          {distance, std::abs(glm::dot(v, right)) / (t * fill) - z, std::abs(glm::dot(v, up)) / (t * fill) - z});
    }
    distance = std::max(distance, 0.01f);  // a box of no size still gets a camera before it
    const Vec3 eye = aim - forward * distance;
    float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float hi[2] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Vec3& c : corners) {
      const Vec3 v = c - eye;
      const float z = glm::dot(v, forward);
      const float p[2] = {glm::dot(v, right) / z, glm::dot(v, up) / z};
      for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    }
    // The middle of the extremes is a slope; times distance it becomes a shift in world units at
    // the aim's depth.
    aim += (right * (lo[0] + hi[0]) + up * (lo[1] + hi[1])) * 0.5f * distance;
  }
  return {aim - forward * distance, q};
}

std::vector<std::uint8_t> shrinkOverBackground(const std::vector<std::uint8_t>& drawn, int width, int height,
                                               int factor, std::array<std::uint8_t, 3> background) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4, 0);
  const std::size_t drawnWidth = static_cast<std::size_t>(width) * factor;
  // A buffer of another size would be read out of bounds below, so it yields a fully transparent
  // picture.
  if (factor < 1 || drawn.size() != drawnWidth * height * factor * 4) return out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned sum[3] = {0, 0, 0}, covered = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const std::size_t row = static_cast<std::size_t>(y) * factor + dy;
          const std::size_t column = static_cast<std::size_t>(x) * factor + dx;
          const std::uint8_t* p = &drawn[(row * drawnWidth + column) * 4];
          if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2]) continue;
          for (int k = 0; k < 3; ++k) sum[k] += p[k];
          ++covered;
        }
      // Leaves the pixel transparent and avoids dividing by zero.
      if (covered == 0) continue;
      std::uint8_t* o = &out[(static_cast<std::size_t>(y) * width + x) * 4];
      for (int k = 0; k < 3; ++k) o[k] = static_cast<std::uint8_t>((sum[k] + covered / 2) / covered);
      const unsigned block = static_cast<unsigned>(factor * factor);
      // Rounded to nearest: 4 of 9 covered gives (1020 + 4) / 9 = 113.
      o[3] = static_cast<std::uint8_t>((covered * 255 + block / 2) / block);
    }
  return out;
}

}  // namespace renovo::modelpictures
