#include "engine/render/overdraw_estimate.hpp"

#include <algorithm>

#include "engine/render/surface_variant.hpp"

namespace renovo::engine {

namespace {
// Clip-space w below which a point counts as at the eye: the near plane of any camera the
// game makes lies further out.
constexpr float kNearW = 1e-3f;
}  // namespace

void OverdrawEstimate::begin(const Mat4& viewProjection) {
  viewProj_ = viewProjection;
  coverage_ = 0;
  cells_.fill(0);
}

void OverdrawEstimate::add(const Bounds& box) {
  std::array<Vec4, 8> corners;
  const Vec3 lo = box.min(), hi = box.max();
  for (int i = 0; i < 8; ++i)
    corners[i] = viewProj_ * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1);
  // The rectangle of the part in front of the eye: corners there, and where the box's
  // edges cross to behind it.
  float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
  auto take = [&](const Vec4& p) {
    x0 = std::min(x0, p.x / p.w);
    x1 = std::max(x1, p.x / p.w);
    y0 = std::min(y0, p.y / p.w);
    y1 = std::max(y1, p.y / p.w);
  };
  for (int i = 0; i < 8; ++i) {
    if (corners[i].w > kNearW) take(corners[i]);
    for (int axis = 1; axis < 8; axis <<= 1) {
      const int j = i | axis;
      if (j == i) continue;
      const Vec4 &a = corners[i], &b = corners[j];
      if ((a.w > kNearW) == (b.w > kNearW)) continue;
      take(a + (b - a) * ((kNearW - a.w) / (b.w - a.w)));
    }
  }
  x0 = std::max(x0, -1.0f), y0 = std::max(y0, -1.0f);
  x1 = std::min(x1, 1.0f), y1 = std::min(y1, 1.0f);
  if (x1 <= x0 || y1 <= y0) return;
  coverage_ += (x1 - x0) * (y1 - y0) / 4;
  // The rectangle in cells, each cell's overlap as a share of the cell.
  const float cx0 = (x0 + 1) / 2 * kColumns, cx1 = (x1 + 1) / 2 * kColumns;
  const float cy0 = (y0 + 1) / 2 * kRows, cy1 = (y1 + 1) / 2 * kRows;
  const int c0 = std::clamp(static_cast<int>(cx0), 0, kColumns - 1), c1 = std::clamp(static_cast<int>(cx1), 0, kColumns - 1);
  const int r0 = std::clamp(static_cast<int>(cy0), 0, kRows - 1), r1 = std::clamp(static_cast<int>(cy1), 0, kRows - 1);
  for (int r = r0; r <= r1; ++r) {
    const float h = std::min(cy1, static_cast<float>(r + 1)) - std::max(cy0, static_cast<float>(r));
    if (h <= 0) continue;
    for (int c = c0; c <= c1; ++c) {
      const float w = std::min(cx1, static_cast<float>(c + 1)) - std::max(cx0, static_cast<float>(c));
      if (w > 0) cells_[static_cast<std::size_t>(r * kColumns + c)] += w * h;
    }
  }
}

float OverdrawEstimate::covered() const {
  float sum = 0;
  for (float c : cells_) sum += std::min(c, 1.0f);
  return sum / static_cast<float>(cells_.size());
}

float OverdrawEstimate::depthComplexity() const {
  const float seen = covered();
  return seen > 0 ? coverage_ / seen : 0;
}

bool depthPassPays(const DepthPassInputs& frame) {
  // Draws sort by state first and near to far only within one, so about half of the
  // pixels a nearer surface covers again are shaded before it comes.
  constexpr float kShadedOverShare = 0.5f;
  // Setting up a triangle, in pixels that write depth alone: the 2,000 small boxes (24,000
  // triangles, a third of the screen) are slower with the pass, the house's rooms (a few
  // thousand triangles over four screens) faster.
  constexpr float kTrianglePixels = 32;
  const float pixels = static_cast<float>(std::max(frame.pixels, 0));
  const float saved = kShadedOverShare * frame.shadingCost * std::max(frame.coverage - frame.covered, 0.0f) * pixels;
  const float spent = frame.coverage * pixels + kTrianglePixels * static_cast<float>(std::max(frame.triangles, 0));
  return saved > spent;
}

float shadingCost(const SurfaceVariant& v) {
  // A colour write is about a depth write; a picture, per-pixel light and the highlight
  // each add to it.
  float cost = 1;
  if (v.textured) cost += 1;
  if (v.lit && !v.vertexLight) cost += 1;
  if (v.specular) cost += 2;
  return cost;
}

}  // namespace renovo::engine
