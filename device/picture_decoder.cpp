#include "device/picture_decoder.hpp"

#include <cstring>
#include <limits>

// Static copies of stb_image's functions, so this decoder's formats and limits do not
// touch the engine's own copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace renovo::device {
namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A zero-length IEND chunk with its CRC: the last 12 bytes of every whole PNG.
constexpr unsigned char kPngEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

bool startsWith(std::string_view bytes, const unsigned char* prefix, std::size_t n) {
  return bytes.size() >= n && std::memcmp(bytes.data(), prefix, n) == 0;
}

bool endsWith(std::string_view bytes, const unsigned char* suffix, std::size_t n) {
  return bytes.size() >= n && std::memcmp(bytes.data() + bytes.size() - n, suffix, n) == 0;
}

bool isJpeg(std::string_view b) {
  return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xff && static_cast<unsigned char>(b[1]) == 0xd8 &&
         static_cast<unsigned char>(b[2]) == 0xff;
}

// Some encoders pad after the end marker; a run of zero bytes is allowed.
bool jpegComplete(std::string_view b) {
  while (!b.empty() && b.back() == '\0') b.remove_suffix(1);
  return b.size() >= 4 && static_cast<unsigned char>(b[b.size() - 2]) == 0xff &&
         static_cast<unsigned char>(b[b.size() - 1]) == 0xd9;
}

std::uint32_t bigEndian(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// A PNG's size from its header chunk, which must come first. stb_image refuses some
// sizes without saying so (its reason is then "unknown image type"), so the limit is
// checked on what the file declares.
bool pngSize(std::string_view b, std::uint32_t& width, std::uint32_t& height) {
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return false;
  width = bigEndian(b, 16);
  height = bigEndian(b, 20);
  return true;
}

std::string tooLarge(std::uint64_t width, std::uint64_t height, int maxSide) {
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than the " +
         std::to_string(maxSide) + " allowed on a side";
}

}  // namespace

DecodedPicture decodePicture(std::string_view bytes, int maxSide) {
  DecodedPicture out;
  const bool png = startsWith(bytes, kPngSignature, sizeof kPngSignature);
  const bool jpeg = !png && isJpeg(bytes);
  if (!png && !jpeg) {
    out.error = "the file is not a PNG or JPEG picture";
    return out;
  }
  if ((png && !endsWith(bytes, kPngEnd, sizeof kPngEnd)) || (jpeg && !jpegComplete(bytes))) {
    out.error = "the picture file is cut short";
    return out;
  }
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    out.error = "the picture file is too large";
    return out;
  }
  if (std::uint32_t w = 0, h = 0; png && pngSize(bytes, w, h) && (w > static_cast<std::uint32_t>(maxSide) ||
                                                                  h > static_cast<std::uint32_t>(maxSide))) {
    out.error = tooLarge(w, h, maxSide);
    return out;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
    out.error = std::string("the picture cannot be read (") + stbi_failure_reason() + ")";
    return out;
  }
  if (width > maxSide || height > maxSide) {
    out.error = tooLarge(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), maxSide);
    return out;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!pixels) {
    out.error = std::string("the picture cannot be decoded (") + stbi_failure_reason() + ")";
    return out;
  }
  out.width = width;
  out.height = height;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(pixels);
  return out;
}

}  // namespace renovo::device
