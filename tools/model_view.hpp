#pragma once
// How a model is seen in its catalogue picture: the camera that frames its bounds, and the
// picture made from a drawing at a few times its size over a flat background.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/math.hpp"
#include "platform/physics.hpp"

namespace renovo::modelpictures {

struct CameraPlace {
  Vec3 position;
  Quat rotation;
};

// A camera turned by `euler` (degrees, the engine's order) that sees the whole of `box`,
// centred in a square picture of vertical field `fovDegrees`, its wider side across
// `fill` (0..1) of the picture.
CameraPlace frameBounds(const Bounds& box, const Vec3& euler, float fovDegrees, float fill);

// `drawn` (RGBA rows, `factor` times the picture's size each way, alpha ignored) shrunk to
// `width` x `height`: each pixel is the mean of the drawn pixels of its block that are not
// exactly `background`, its alpha their share of the block, so the model's edges are
// smooth and the background is gone.
std::vector<std::uint8_t> shrinkOverBackground(const std::vector<std::uint8_t>& drawn, int width, int height,
                                               int factor, std::array<std::uint8_t, 3> background);

}  // namespace renovo::modelpictures
