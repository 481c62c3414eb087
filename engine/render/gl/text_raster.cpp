#include "engine/render/gl/text_raster.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "platform/log.hpp"

namespace renovo::engine::gl {

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kWhitePatch = 4;  // pixels square, top left of the atlas

std::string fontPath(bool bold) {
  if (const char* env = std::getenv("RENOVO_FONT"); env && *env && !bold) return env;
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  const std::string path = dir + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  if (bold && !std::filesystem::exists(path)) return dir + "DejaVuSans.ttf";
  return path;
}
}  // namespace

TextRaster::TextRaster() : packer_(kAtlasSize, 1) {
  // SDL_ttf counts its users, so every raster takes and gives back its own share.
  ready_ = TTF_Init() == 0;
  if (!ready_) log(std::string("Text cannot be drawn: ") + TTF_GetError());
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Screen text lands texel for texel on whole pixels, so the nearest texel is the exact
  // one, and the cheapest to fetch for the large plain quads that share the atlas.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  clearAtlas();
}

TextRaster::~TextRaster() {
  for (auto& [k, e] : cache_)
    if (e.own && e.tex.texture) glDeleteTextures(1, &e.tex.texture);
  glDeleteTextures(1, &atlas_);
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

void TextRaster::clearAtlas() {
  packer_.clear();
  atlasFull_ = false;
  const auto white = packer_.place(kWhitePatch, kWhitePatch);
  const std::uint32_t px[kWhitePatch * kWhitePatch] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                                                       0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                                                       0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                                                       0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, white->x, white->y, kWhitePatch, kWhitePatch, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

float TextRaster::whiteU() const { return (kWhitePatch * 0.5f) / kAtlasSize; }
float TextRaster::whiteV() const { return 1.0f - (kWhitePatch * 0.5f) / kAtlasSize; }

const TextTexture& TextRaster::get(const std::string& text, int size, bool bold, int wrap, int align,
                                   Placement placement) {
  if (!ready_ || text.empty() || size <= 0) return none_;
  size = std::min(size, 512);
  const bool packed = placement == Placement::Atlas;
  Key key{text, size, bold, wrap, align, packed};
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
  if (packed) {
    if (auto spot = packer_.place(rgba->w, rgba->h)) {
      const float a = static_cast<float>(kAtlasSize);
      e.tex.texture = atlas_;
      e.tex.u0 = static_cast<float>(spot->x) / a;
      e.tex.u1 = static_cast<float>(spot->x + rgba->w) / a;
      e.tex.v0 = 1.0f - static_cast<float>(spot->y + rgba->h) / a;
      e.tex.v1 = 1.0f - static_cast<float>(spot->y) / a;
      glBindTexture(GL_TEXTURE_2D, atlas_);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
      glTexSubImage2D(GL_TEXTURE_2D, 0, spot->x, spot->y, rgba->w, rgba->h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      SDL_FreeSurface(rgba);
      return cache_.emplace(key, e).first->second.tex;
    }
    // Whatever is left over goes in a texture of its own until the atlas starts afresh.
    if (rgba->w <= kAtlasSize && rgba->h <= kAtlasSize) atlasFull_ = true;
  }
  e.own = true;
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
  // A full atlas is emptied between frames, never during one, so that this frame's
  // places stay valid; its texts are packed again as they are next asked for.
  const bool restart = atlasFull_;
  if (restart) clearAtlas();
  for (auto it = cache_.begin(); it != cache_.end();) {
    const bool packed = std::get<5>(it->first);
    if (frame_ - it->second.lastUsed > frames || (restart && packed)) {
      if (it->second.own && it->second.tex.texture) glDeleteTextures(1, &it->second.tex.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace renovo::engine::gl
