#include "engine/render/gl/text_raster.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>

#include "platform/log.hpp"

namespace renovo::engine::gl {

namespace {
std::string fontPath(bool bold) {
  if (const char* env = std::getenv("RENOVO_FONT"); env && *env && !bold) return env;
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  const std::string path = dir + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  if (bold && !std::filesystem::exists(path)) return dir + "DejaVuSans.ttf";
  return path;
}
}  // namespace

TextRaster::TextRaster() {
  ready_ = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!ready_) log(std::string("Text cannot be drawn: ") + TTF_GetError());
}

TextRaster::~TextRaster() {
  for (auto& [k, e] : cache_)
    if (e.tex.texture) glDeleteTextures(1, &e.tex.texture);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ready_) TTF_Quit();
}

TTF_Font* TextRaster::font(int size, bool bold) {
  auto key = std::make_pair(size, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath(bold).c_str(), size);
  if (!f && !reported_) {
    reported_ = true;
    log("Font " + fontPath(bold) + " cannot be opened: " + TTF_GetError());
  }
  fonts_[key] = f;
  return f;
}

const TextTexture& TextRaster::get(const std::string& text, int size, bool bold, int wrap, int align) {
  if (!ready_ || text.empty() || size <= 0) return none_;
  size = std::min(size, 512);
  Key key{text, size, bold, wrap, align};
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex;
  }
  TTF_Font* f = font(size, bold);
  if (!f) return none_;
  TTF_SetFontWrappedAlign(f, align == 1 ? TTF_WRAPPED_ALIGN_CENTER : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                                             : TTF_WRAPPED_ALIGN_LEFT);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrap))
                            : TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
  if (!s) return none_;
  // RGBA bytes in memory order, rows from the top.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return none_;
  Entry e;
  e.tex.width = rgba->w;
  e.tex.height = rgba->h;
  e.lastUsed = frame_;
  glGenTextures(1, &e.tex.texture);
  glBindTexture(GL_TEXTURE_2D, e.tex.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  return cache_.emplace(key, e).first->second.tex;
}

void TextRaster::endFrame(int frames) {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > frames) {
      if (it->second.tex.texture) glDeleteTextures(1, &it->second.tex.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace renovo::engine::gl
