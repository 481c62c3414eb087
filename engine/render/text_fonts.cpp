/*
 * Opens DejaVu Sans at the sizes asked for and breaks text into measured lines. layOut first
 * settles on a size, then fills lines greedily, then measures them. It gets its fonts through
 * font(), which keeps its results in a map. The object owns those fonts and closes them when it is
 * destroyed, so a pointer handed out must not outlive it.
 */
#include "engine/render/text_fonts.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/log.hpp"

namespace renovo::engine {

namespace {

std::string fontPath(bool bold) {
  // The environment's font replaces the regular weight only. Bold uses its own DejaVu file, or the
  // regular one when that is not installed.
  if (const char* env = std::getenv("RENOVO_FONT"); env && *env && !bold) return env;
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  const std::string path = dir + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  if (bold && !std::filesystem::exists(path)) return dir + "DejaVuSans.ttf";
  return path;
}

int widthOf(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

std::vector<std::string> split(const std::string& s, char at) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == at) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

}  // namespace

TextFonts::TextFonts() {
  // SDL_ttf counts its users, so every owner takes and gives back its own share.
  ready_ = TTF_Init() == 0;
  if (!ready_) log(std::string("Text cannot be drawn: ") + TTF_GetError());
}

TextFonts::~TextFonts() {
  // Fonts are closed before TTF_Quit, while the library still runs. Sizes that failed to open sit
  // in the map as null.
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ready_) TTF_Quit();
}

TTF_Font* TextFonts::font(int size, bool bold) {
  if (!ready_ || size <= 0) return nullptr;
  auto key = std::make_pair(size, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath(bold).c_str(), size);
  if (!f && !reported_) {
    reported_ = true;
    log("Font " + fontPath(bold) + " cannot be opened: " + TTF_GetError());
  }
  // A failure is stored as well, so the same size and weight is not tried on disk again.
  fonts_[key] = f;
  return f;
}

TextLines TextFonts::layOut(const std::string& text, int size, bool bold, int wrap) {
  TextLines out;
  if (text.empty() || size <= 0) return out;
  const std::vector<std::string> paragraphs = split(text, '\n');
  TTF_Font* f = font(size, bold);
  if (!f) return out;
  if (wrap > 0) {
    // A word that does not fit takes the whole text down in size with it, never apart.
    for (;;) {
      int widest = 0;
      for (const std::string& p : paragraphs)
        for (const std::string& w : split(p, ' ')) widest = std::max(widest, widthOf(f, w));
      if (widest <= wrap || size <= MinPixelSize) break;
      // The width ratio gives the next guess, at least one below the last so that the loop ends.
      // Size 20 with a 150 pixel word and a wrap of 100 goes to 13, and is then measured again.
      const int smaller = std::max(MinPixelSize, std::min(size - 1, size * wrap / widest));
      TTF_Font* g = font(smaller, bold);
      if (!g) break;
      size = smaller;
      f = g;
    }
  }
  out.pixelSize = size;
  for (const std::string& p : paragraphs) {
    std::string line;
    bool started = false;
    for (const std::string& w : split(p, ' ')) {
      // The flag tells the first word from an empty one: a leading blank splits off an empty word,
      // and joining the next word to it keeps the blank.
      if (!started) {
        line = w;
        started = true;
        continue;
      }
      const std::string longer = line + " " + w;
      if (wrap > 0 && widthOf(f, longer) > wrap && !line.empty()) {
        out.lines.push_back(line);
        line = w;
      } else {
        line = longer;
      }
    }
    out.lines.push_back(line);
  }
  for (const std::string& l : out.lines) out.width = std::max(out.width, widthOf(f, l));
  // split returns at least one paragraph, so there is a line here and the subtraction cannot wrap
  // below zero.
  out.height = static_cast<int>(out.lines.size() - 1) * TTF_FontLineSkip(f) + TTF_FontHeight(f);
  return out;
}

}  // namespace renovo::engine
