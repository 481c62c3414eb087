#pragma once
// Pictures: a sprite is RGBA pixels with a name, loaded from content/sprites/NAME.json (a
// picture file or a picture described by shapes) or made from pixels by code (a
// downloaded picture). Materials use sprites as their textures too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.hpp"
#include "platform/resource.hpp"

namespace renovo {

namespace engine {
class PictureDecodeJob;
}

class Sprite : public Resource {
 public:
  static constexpr const char* Kind = "sprites";
  const char* kind() const override { return Kind; }

  // Width * height * 4 bytes, rows from the top. Pixels that do not match the size are
  // replaced by a white picture of that size (and one log line).
  Sprite(int width, int height, std::vector<std::uint8_t> rgba);
  Sprite(const Sprite&) = delete;  // one owner of a pending decode
  Sprite& operator=(const Sprite&) = delete;
  static std::shared_ptr<Sprite> fromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                            const std::string& name = "");
  // A picture file's bytes (PNG, JPEG, ...); null and one log line when they cannot be read.
  static std::shared_ptr<Sprite> fromEncoded(const std::vector<std::uint8_t>& bytes, const std::string& name);
  // The same, with the size read from the file's header now and the pixels decoded on the
  // engine's decode thread; the first look at the pixels takes them (waiting if need be).
  // A file whose body then does not decode gives a white picture of its size and one log
  // line. Null and one log line when the header is not a picture's.
  static std::shared_ptr<Sprite> fromEncodedLater(std::vector<std::uint8_t> bytes, const std::string& name);
  // One colour, for tests and defaults.
  static std::shared_ptr<Sprite> solid(int width, int height, Color color, const std::string& name = "");

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const {
    if (pending_) takeDecoded();
    return pixels_;
  }
  // The colour at (x, y), rows from the top; clear outside the picture.
  Color pixel(int x, int y) const;
  void setPixels(int width, int height, std::vector<std::uint8_t> rgba);
  // Rises on every change of the pixels, so the renderer knows to upload them again.
  std::uint64_t version() const { return version_; }

  // Pixels per world unit for a sprite drawn in the world (SpriteRenderer).
  float pixelsPerUnit = 100;
  // Tiled across the surface by a material (a wallpaper) rather than stretched; the
  // renderer repeats it.
  bool repeat = false;
  // Smooth sampling; off for pixel-art pictures.
  bool smooth = true;

 private:
  // Pixels are read on the main thread only; the decode thread never sees the sprite.
  void takeDecoded() const;

  int width_ = 1;
  int height_ = 1;
  mutable std::vector<std::uint8_t> pixels_;
  mutable std::shared_ptr<engine::PictureDecodeJob> pending_;
  std::uint64_t version_ = 1;
};

}  // namespace renovo
