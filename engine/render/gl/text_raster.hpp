#pragma once
// Text as GL textures: DejaVu Sans through SDL2_ttf, white on clear (tinted when drawn),
// kept while in use and dropped after a while unused.
#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace renovo::engine::gl {

struct TextTexture {
  GLuint texture = 0;
  int width = 0;
  int height = 0;
};

class TextRaster {
 public:
  TextRaster();
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  // `wrapWidth` 0: no wrapping. `align` 0 left, 1 centre, 2 right for wrapped lines.
  // A texture of 0 when the text is empty or no font can be had.
  const TextTexture& get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
  // Drops textures unused for `frames` calls of this.
  void endFrame(int frames = 120);
  std::size_t cached() const { return cache_.size(); }

 private:
  TTF_Font* font(int pixelSize, bool bold);
  struct Entry {
    TextTexture tex;
    std::int64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, int, bool, int, int>;
  std::map<Key, Entry> cache_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::int64_t frame_ = 0;
  bool ready_ = false;
  bool reported_ = false;
  TextTexture none_;
};

}  // namespace renovo::engine::gl
