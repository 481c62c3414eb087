/*
 * Fills a solid-colour RGBA buffer and has stb encode it as PNG or JPEG, gathering the bytes in a
 * string through one write callback.
 */
#pragma once
// Picture files made in memory for tests.
#include <string>
#include <vector>

#include "engine/render/stb.hpp"
#include "platform/math.hpp"

namespace renovo::test {

// stb may hand over a file in several pieces, so this appends; the explicit size keeps zero bytes.
inline void appendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

inline std::vector<unsigned char> solidPixels(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
  std::vector<unsigned char> px;
  for (int i = 0; i < width * height; ++i) px.insert(px.end(), {r, g, b, 255});
  return px;
}

inline std::string pngFile(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
  std::string out;
  const auto px = solidPixels(width, height, r, g, b);
  // The last argument is the row stride in bytes: a picture 3 wide has rows of 12.
  stbi_write_png_to_func(&appendTo, &out, width, height, 4, px.data(), width * 4);
  return out;
}

inline std::string jpegFile(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
  std::string out;
  const auto px = solidPixels(width, height, r, g, b);
  stbi_write_jpg_to_func(&appendTo, &out, width, height, 4, px.data(), 95);
  return out;
}

}  // namespace renovo::test
