#pragma once
// Turns a downloaded picture file into RGBA pixels. Only PNG and JPEG are read, only
// whole files (a PNG up to its end chunk, a JPEG up to its end marker), and only up to a
// size on each side, checked before any pixel is decoded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace renovo::device {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top
  std::string error;               // empty on success
  bool ok() const { return error.empty(); }
};

DecodedPicture decodePicture(std::string_view bytes, int maxSide);

}  // namespace renovo::device
