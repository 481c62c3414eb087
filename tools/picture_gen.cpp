// Writes a PNG from a JSON picture recipe (content/pictures/NAME.json), so that the
// repository holds recipes rather than pictures. Usage: renovo_picturegen RECIPE OUT.png
//
// A recipe is {"width": W, "height": H, "fill": [r, g, b, a], "shapes": [...],
// "texts": [...]}. Shapes are those of sprite files (engine/render/picture_shapes.hpp),
// drawn by the engine's own code. A text is
//   {"text": "...", "size": px, "center": [x, y], "color": [r, g, b, a], "bold": true,
//    "shadow": {"offset": [dx, dy], "color": [r, g, b, a]}}
// in DejaVu Sans, centred on `center` (pixels from the top left).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/render/picture_shapes.hpp"
#include "engine/render/stb.hpp"

namespace {

using json = nlohmann::json;
using renovo::Color;
using renovo::engine::PictureCanvas;

Color colorOf(const json& j, Color fallback) {
  if (j.is_null()) return fallback;
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw std::runtime_error("a colour is 3 or 4 numbers");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

std::string fontPath(bool bold) {
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  const std::string path = dir + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  if (bold && !std::filesystem::exists(path)) return dir + "DejaVuSans.ttf";
  return path;
}

// Lays the text's coverage over the canvas, centred on (cx, cy).
void stamp(PictureCanvas& canvas, TTF_Font* font, const std::string& text, float cx, float cy, Color color) {
  SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!raw) throw std::runtime_error(std::string("text cannot be drawn: ") + TTF_GetError());
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) throw std::runtime_error("text cannot be converted");
  const int left = static_cast<int>(std::lround(cx - s->w * 0.5f));
  const int top = static_cast<int>(std::lround(cy - s->h * 0.5f));
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      const float coverage = row[x * 4 + 3] / 255.0f;
      if (coverage > 0) canvas.blend(left + x, top + y, color, coverage);
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
}

void drawText(PictureCanvas& canvas, const json& t) {
  if (!t.is_object() || !t.contains("text") || !t["text"].is_string())
    throw std::runtime_error("a text needs \"text\"");
  const int size = t.value("size", 32);
  TTF_Font* font = TTF_OpenFont(fontPath(t.value("bold", false)).c_str(), size);
  if (!font) throw std::runtime_error(std::string("no font: ") + TTF_GetError());
  const json centre = t.value("center", json::array({canvas.width / 2, canvas.height / 2}));
  const float cx = centre.at(0).get<float>(), cy = centre.at(1).get<float>();
  const std::string text = t["text"].get<std::string>();
  if (t.contains("shadow")) {
    const json& sh = t["shadow"];
    const json off = sh.value("offset", json::array({3, 3}));
    stamp(canvas, font, text, cx + off.at(0).get<float>(), cy + off.at(1).get<float>(),
          colorOf(sh.value("color", json()), Color(0, 0, 0, 0.5f)));
  }
  stamp(canvas, font, text, cx, cy, colorOf(t.value("color", json()), Color::white()));
  TTF_CloseFont(font);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: renovo_picturegen RECIPE.json OUT.png\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error("cannot be opened");
    const json recipe = json::parse(in);
    const int w = recipe.value("width", 0), h = recipe.value("height", 0);
    if (w < 1 || h < 1 || w > 4096 || h > 4096) throw std::runtime_error("width and height must be 1 to 4096");
    PictureCanvas canvas(w, h, colorOf(recipe.value("fill", json()), Color::clear()));
    for (const json& shape : recipe.value("shapes", json::array())) renovo::engine::drawShape(canvas, shape, argv[1]);
    if (recipe.contains("texts")) {
      if (TTF_Init() != 0) throw std::runtime_error(std::string("no text: ") + TTF_GetError());
      for (const json& t : recipe["texts"]) drawText(canvas, t);
      TTF_Quit();
    }
    if (!stbi_write_png(argv[2], w, h, 4, canvas.pixels.data(), w * 4))
      throw std::runtime_error("cannot write the picture");
  } catch (const std::exception& e) {
    std::cerr << "renovo_picturegen: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
