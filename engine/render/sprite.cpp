/*
 * Holds RGBA pictures, four bytes a pixel, made from raw pixels, one colour or an encoded file.
 * Encoded files are decoded at once or queued; a queued sprite knows its size from the start but
 * has no pixels until takeDecoded() fetches them on first need. Pixels that do not match the size
 * are replaced by opaque white, so the buffer fits width and height whenever it is read.
 */
#include "platform/sprite.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/picture_decode_queue.hpp"
#include "engine/render/stb.hpp"
#include "platform/log.hpp"

namespace renovo {

Sprite::Sprite(int width, int height, std::vector<std::uint8_t> rgba) { setPixels(width, height, std::move(rgba)); }

void Sprite::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  // Clamped before the byte count is checked: a 0 x 0 picture becomes 1 x 1 and needs 4 bytes.
  width = std::clamp(width, 1, 16384);
  height = std::clamp(height, 1, 16384);
  if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    log("Sprite " + name() + ": " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) +
        "x" + std::to_string(height) + " picture");
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  // Drops a decode still waiting, which would otherwise overwrite these pixels later.
  pending_.reset();
  ++version_;
}

std::shared_ptr<Sprite> Sprite::fromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                           const std::string& name) {
  auto s = std::make_shared<Sprite>(width, height, std::move(rgba));
  s->setName(name);
  return s;
}

std::shared_ptr<Sprite> Sprite::fromEncoded(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever channels the file has.
  stbi_uc* data = bytes.empty() ? nullptr
                                : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    log("Picture " + name + " cannot be decoded");
    return nullptr;
  }
  std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return fromPixels(w, h, std::move(pixels), name);
}

std::shared_ptr<Sprite> Sprite::fromEncodedLater(std::vector<std::uint8_t> bytes, const std::string& name) {
  int w = 0, h = 0, channels = 0;
  // Reads only the header, so bad files and sizes out of range are refused before anything is
  // queued.
  if (bytes.empty() || !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) ||
      w < 1 || h < 1 || w > 16384 || h > 16384) {
    log("Picture " + name + " cannot be decoded");
    return nullptr;
  }
  // Built as a single white pixel to pass the size check, then given the real size and emptied.
  auto s = std::make_shared<Sprite>(1, 1, std::vector<std::uint8_t>(4, 255));
  s->setName(name);
  s->width_ = w;
  s->height_ = h;
  s->pixels_.clear();
  s->pending_ = engine::decodeLater(std::move(bytes));
  return s;
}

void Sprite::takeDecoded() const {
  engine::DecodedPixels d = pending_->take();
  pending_.reset();
  // A result of another size is refused, since pixel() indexes by the size announced earlier.
  if (d.ok && d.width == width_ && d.height == height_) {
    pixels_ = std::move(d.rgba);
    return;
  }
  log("Picture " + name() + " cannot be decoded");
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 255);
}

std::shared_ptr<Sprite> Sprite::solid(int width, int height, Color c, const std::string& name) {
  // Clamps, then rounds to the nearest byte: 0.5 gives 127.5, stored as 128.
  auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  std::vector<std::uint8_t> px(static_cast<std::size_t>(std::max(width, 1)) * std::max(height, 1) * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = b(c.r);
    px[i + 1] = b(c.g);
    px[i + 2] = b(c.b);
    px[i + 3] = b(c.a);
  }
  return fromPixels(width, height, std::move(px), name);
}

Color Sprite::pixel(int x, int y) const {
  // Outside the picture is clear, and asking there does not fetch a waiting decode.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  if (pending_) takeDecoded();
  // Rows lie one after another: in a 4 wide picture, x 1, y 2 starts at byte 36.
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return Color(pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f);
}

}  // namespace renovo
