#include "engine/render/gl/text_raster.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>

namespace renovo::engine::gl {

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kWhitePatch = 4;  // pixels square, top left of the atlas

}  // namespace

TextRaster::TextRaster() : packer_(kAtlasSize, 1) {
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
  if (!fonts_.ready() || text.empty() || size <= 0) return none_;
  size = std::min(size, 512);
  const bool packed = placement == Placement::Atlas;
  Key key{text, size, bold, wrap, align, packed};
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex;
  }
  // SDL_ttf would break a word that does not fit; the lines come laid out, broken between
  // words, and are drawn as they are.
  const TextLines laid = fonts_.layOut(text, size, bold, wrap);
  TTF_Font* f = fonts_.font(laid.pixelSize, bold);
  if (!f || laid.lines.empty()) return none_;
  std::string joined = laid.lines.front();
  for (std::size_t i = 1; i < laid.lines.size(); ++i) joined += "\n" + laid.lines[i];
  TTF_SetFontWrappedAlign(f, align == 1 ? TTF_WRAPPED_ALIGN_CENTER : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                                             : TTF_WRAPPED_ALIGN_LEFT);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, joined.c_str(), white, 0);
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
