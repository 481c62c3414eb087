#pragma once
// Text as GL textures: DejaVu Sans through SDL2_ttf, white on clear (tinted when drawn),
// kept while in use and dropped after a while unused. Screen text is packed into one
// shared picture (the atlas, which also holds a white patch for plain quads), so a whole
// UI can be drawn with one texture; world text keeps a texture of its own, mipmap-free
// and clamped, because it is scaled.
#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/shelf_packer.hpp"
#include "engine/render/text_fonts.hpp"

namespace renovo::engine::gl {

struct TextTexture {
  GLuint texture = 0;
  int width = 0;
  int height = 0;
  // The text's corners in the texture, v from the bottom (as UI vertices take them).
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class TextRaster {
 public:
  enum class Placement { Atlas, OwnTexture };

  TextRaster();
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  // `wrapWidth` 0: no wrapping; else lines break between words, and a word wider than it
  // makes the text smaller (TextFonts::layOut). `align` 0 left, 1 centre, 2 right for the lines.
  // A texture of 0 when the text is empty or no font can be had. Text too large for the
  // atlas, or met when it is full, gets a texture of its own. Binds textures while
  // rasterizing.
  const TextTexture& get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align,
                         Placement placement = Placement::OwnTexture);
  // Drops textures unused for `frames` calls of this; a full atlas starts afresh.
  void endFrame(int frames = 120);
  std::size_t cached() const { return cache_.size(); }

  GLuint atlas() const { return atlas_; }
  // A point of the atlas's white patch, v from the bottom.
  float whiteU() const;
  float whiteV() const;

 private:
  void clearAtlas();
  struct Entry {
    TextTexture tex;
    bool own = false;  // a texture of its own, deleted with the entry
    std::int64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, int, bool, int, int, bool>;
  std::map<Key, Entry> cache_;
  TextFonts fonts_;
  std::int64_t frame_ = 0;
  TextTexture none_;
  GLuint atlas_ = 0;
  ShelfPacker packer_;
  bool atlasFull_ = false;
};

}  // namespace renovo::engine::gl
