#pragma once
// Pictures described by shapes (sprite files without a picture file): fills, rectangles
// with round corners, circles and rings, checkers, stripes, dots, hexagons, herringbone
// planks, gradients and grain.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.hpp"

namespace renovo::engine {

struct PictureCanvas {
  PictureCanvas(int w, int h, Color fill);
  int width, height;
  std::vector<std::uint8_t> pixels;  // RGBA, rows from the top
  // Lays `c` over the pixel with `coverage` (0..1) of its alpha.
  void blend(int x, int y, Color c, float coverage = 1);
  Color at(int x, int y) const;
};

// Throws std::runtime_error naming `label` when the shape is not understood.
void drawShape(PictureCanvas& canvas, const nlohmann::json& shape, const std::string& label);

}  // namespace renovo::engine
