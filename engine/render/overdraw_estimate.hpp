#pragma once
// How many times the frame's surfaces cover the pixels they cover, estimated from their
// world bounds: each box's screen rectangle (of its part in front of the eye) is summed,
// and spread over a coarse grid of the screen whose cells fill up to once, which gives
// the share of the screen covered at all. Plain data: the renderer feeds it, tests read it.
#include <array>

#include "platform/math.hpp"
#include "platform/physics.hpp"

namespace renovo::engine {

struct SurfaceVariant;

class OverdrawEstimate {
 public:
  static constexpr int kColumns = 32, kRows = 18;

  // Starts a frame seen through `viewProjection` (GL clip space).
  void begin(const Mat4& viewProjection);
  void add(const Bounds& box);
  // The boxes' screen areas summed, in screens.
  float coverage() const { return coverage_; }
  // The share of the screen any box covers, 0 to 1.
  float covered() const;
  // Coverage over the covered share: 1 where nothing overlaps; 0 when nothing is seen.
  float depthComplexity() const;

 private:
  Mat4 viewProj_{1};
  float coverage_ = 0;
  std::array<float, kColumns * kRows> cells_{};
};

// What the renderer knows of a frame's opaque surfaces before it draws them.
struct DepthPassInputs {
  float coverage = 0;  // OverdrawEstimate::coverage
  float covered = 0;   // OverdrawEstimate::covered
  int triangles = 0;
  int pixels = 0;  // of the 3D view
  float shadingCost = 1;  // a shaded pixel's cost over one that writes depth alone
};

// Whether drawing the depth alone first is likely to cost less than it saves on a
// software renderer: it sets up every triangle and rasterizes every surface once more,
// and saves the shading of the pixels that a nearer surface drawn later covers again.
bool depthPassPays(const DepthPassInputs& frame);

// What a pixel of a variant costs to shade, in pixels that write depth alone.
float shadingCost(const SurfaceVariant& variant);

}  // namespace renovo::engine
