#pragma once
// DejaVu Sans through SDL2_ttf, opened once per size, and the line breaking of text in a
// width: lines break between words only. A word wider than the width is never split; the
// whole text goes down in size until its widest word fits (or the smallest size is
// reached). Needs no window, so headless tests measure what a window would draw.
#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace renovo::engine {

struct TextLines {
  int pixelSize = 0;  // the size the text is drawn at: the one asked for, or smaller
  std::vector<std::string> lines;
  int width = 0;   // of the widest line, in pixels
  int height = 0;  // of all lines, in pixels
};

class TextFonts {
 public:
  // Below this a text is drawn too wide rather than smaller.
  static constexpr int MinPixelSize = 8;

  TextFonts();
  ~TextFonts();
  TextFonts(const TextFonts&) = delete;
  TextFonts& operator=(const TextFonts&) = delete;

  bool ready() const { return ready_; }
  // Null (and one log line) when the font cannot be opened.
  TTF_Font* font(int pixelSize, bool bold);

  // `text` laid in lines no wider than `wrapWidth` pixels (0: broken at line ends only).
  // No lines when the text is empty or no font can be had.
  TextLines layOut(const std::string& text, int pixelSize, bool bold, int wrapWidth);

 private:
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  bool ready_ = false;
  bool reported_ = false;
};

}  // namespace renovo::engine
