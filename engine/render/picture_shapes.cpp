/*
 * Paints shapes described in JSON onto an 8-bit RGBA canvas. drawShape finds the shape's name in
 * kShapes and calls its function, which reads its parameters through the helpers that fall back to
 * a default or throw through bad(), then visits every pixel of the canvas. Pixels are written
 * through PictureCanvas::blend, so shapes layer in the order they are drawn and a colour's alpha
 * lets earlier ones show. Where edges are softened, a signed distance is turned into coverage by
 * cover().
 */
#include "engine/render/picture_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace renovo::engine {

using nlohmann::json;

namespace {

[[noreturn]] void bad(const std::string& label, const std::string& what) {
  throw std::runtime_error(label + ": " + what);
}

// Clamping comes first so that a colour outside 0 to 1 saturates instead of wrapping round in the
// narrow type; 0.5 gives 127.5, rounded to 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Color colorAt(const json& s, const char* key, const std::string& label, Color fallback) {
  if (!s.contains(key)) return fallback;
  const json& v = s[key];
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    bad(label, std::string("\"") + key + "\" must be 3 or 4 numbers");
  for (auto& e : v)
    if (!e.is_number()) bad(label, std::string("\"") + key + "\" must be 3 or 4 numbers");
  // Three numbers mean an opaque colour. The values are not limited to 0 to 1 here; byte() does
  // that when a pixel is written.
  return Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
}

float numberAt(const json& s, const char* key, const std::string& label, float fallback) {
  if (!s.contains(key)) return fallback;
  if (!s[key].is_number()) bad(label, std::string("\"") + key + "\" must be a number");
  return s[key].get<float>();
}

Vec2 pointAt(const json& s, const char* key, const std::string& label, Vec2 fallback) {
  if (!s.contains(key)) return fallback;
  const json& v = s[key];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    bad(label, std::string("\"") + key + "\" must be 2 numbers");
  return {v[0].get<float>(), v[1].get<float>()};
}

std::pair<Color, Color> pairAt(const json& s, const std::string& label) {
  if (!s.contains("colors") || !s["colors"].is_array() || s["colors"].size() != 2)
    bad(label, "\"colors\" must hold two colours");
  // Gives the two entries keys so that colorAt can check them; a malformed one is therefore
  // reported as "a" or "b".
  json wrap = {{"a", s["colors"][0]}, {"b", s["colors"][1]}};
  return {colorAt(wrap, "a", label, Color()), colorAt(wrap, "b", label, Color())};
}

// Coverage of a pixel by a shape whose signed distance (negative inside) is d.
float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Small deterministic hash for grain.
float hash(int x, int y, int seed) {
  // The coordinates become unsigned before the multiplications, because these are meant to wrap
  // and signed overflow would be undefined.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // The low 16 bits over 65535 give a value from 0 to 1, both ends included.
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

}  // namespace

// Writes the fill straight into the pixels, alpha included, instead of blending it over something.
PictureCanvas::PictureCanvas(int w, int h, Color fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = byte(fill.r);
    pixels[i + 1] = byte(fill.g);
    pixels[i + 2] = byte(fill.b);
    pixels[i + 3] = byte(fill.a);
  }
}

// Does no bounds check: x and y must lie on the canvas, which blend() makes sure of before it
// calls this.
Color PictureCanvas::at(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return Color(pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f);
}

// Source-over for colours not multiplied by their alpha, ignoring pixels off the canvas. White at
// alpha 0.5 over opaque black gives outA = 0.5 + 1 * 0.5 = 1 and red = 0.5 / 1, stored as 128.
// Over a fully transparent pixel the result is c's own colour, with no dark fringe.
void PictureCanvas::blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
  const Color d = at(x, y);
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  const float outA = a + d.a * (1 - a);
  Color out(0, 0, 0, outA);
  // With nothing there and nothing added, the division would be 0 / 0; the pixel stays transparent
  // black.
  if (outA > 0) {
    out.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    out.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    out.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
  }
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  pixels[i] = byte(out.r);
  pixels[i + 1] = byte(out.g);
  pixels[i + 2] = byte(out.b);
  pixels[i + 3] = byte(out.a);
}

namespace {

Vec2 sizeOf(const PictureCanvas& c) { return {static_cast<float>(c.width), static_cast<float>(c.height)}; }

void drawRect(PictureCanvas& c, const json& s, const std::string& label) {
  const Vec2 lo = pointAt(s, "min", label, Vec2(0)), hi = pointAt(s, "max", label, sizeOf(c));
  const float r = numberAt(s, "radius", label, 0);
  const float thickness = numberAt(s, "thickness", label, 0);
  const Color col = colorAt(s, "color", label, Color::white());
  const Vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const Vec2 p(x + 0.5f, y + 0.5f);
      // q is measured from the rectangle shrunk by r, and taking r off the distance again rounds
      // the corners. For a 0 to 10 square with r = 2, the pixel centre (9.5, 5.5) gives q = (1.5,
      // -2.5) and d = 1.5 - 2 = -0.5, fully covered; at x = 10.5, d is 0.5 and the cover 0.
      const Vec2 q = glm::abs(p - centre) - half + Vec2(r);
      float d = glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
      // Keeps only the band from d = -thickness to 0, so the border grows inwards from the
      // outline. With thickness 2, d = -1 becomes -1 (inside) and d = -3 becomes 1 (outside).
      if (thickness > 0) d = std::abs(d + thickness * 0.5f) - thickness * 0.5f;
      c.blend(x, y, col, cover(d));
    }
}

void drawCircle(PictureCanvas& c, const json& s, const std::string& label) {
  const Vec2 full = sizeOf(c);
  const Vec2 centre = pointAt(s, "center", label, full * 0.5f);
  // Without a radius, the circle's diameter is the picture's shorter side.
  const float radius = numberAt(s, "radius", label, std::min(full.x, full.y) * 0.5f);
  const float thickness = numberAt(s, "thickness", label, 0);
  const Color col = colorAt(s, "color", label, Color::white());
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      float d = glm::length(Vec2(x + 0.5f, y + 0.5f) - centre) - radius;
      if (thickness > 0) d = std::abs(d + thickness * 0.5f) - thickness * 0.5f;
      c.blend(x, y, col, cover(d));
    }
}

void drawChecker(PictureCanvas& c, const json& s, const std::string& label) {
  // A fraction is cut off, and at least 1 keeps the divisions below from dividing by zero.
  const int cell = std::max(1, static_cast<int>(numberAt(s, "cell", label, 8)));
  const auto [a, b] = pairAt(s, label);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) c.blend(x, y, ((x / cell + y / cell) % 2) ? b : a);
}

void drawStripes(PictureCanvas& c, const json& s, const std::string& label) {
  // Without a period, a and b alternate, each `width` wide; with one, a stripe of b
  // `width` wide starts every `period` pixels over a.
  const int width = std::max(1, static_cast<int>(numberAt(s, "width", label, 4)));
  // Limited to at least 1 because it is the divisor of a remainder below.
  const int period = std::max(1, static_cast<int>(numberAt(s, "period", label, 2.0f * width)));
  const bool vertical = s.value("vertical", true);
  const bool alternate = !s.contains("period");
  const auto [a, b] = pairAt(s, label);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const int along = vertical ? x : y;
      // The two modes start with different colours. With width 4 and no period, pixels 0 to 3 are
      // a and 4 to 7 are b; with period 10, pixels 0 to 3 are b and 4 to 9 are a.
      const bool inB = alternate ? (along / width) % 2 == 1 : along % period < width;
      c.blend(x, y, inB ? b : a);
    }
}

void drawDots(PictureCanvas& c, const json& s, const std::string& label) {
  // A dot in the middle of every cell; staggered rows shift by half a cell, as damask
  // and polka papers do. Distances wrap, so a cell that divides the picture tiles.
  const Vec2 cell = glm::max(pointAt(s, "cell", label, Vec2(16)), Vec2(1));
  // Only the dot of a pixel's own cell is measured, so a radius beyond half the cell is cut at the
  // cell's border.
  const float radius = numberAt(s, "radius", label, std::min(cell.x, cell.y) * 0.25f);
  const Vec2 offset = pointAt(s, "offset", label, Vec2(0));
  const bool stagger = s.value("stagger", false);
  const Color col = colorAt(s, "color", label, Color::white());
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const Vec2 p(x + 0.5f - offset.x, y + 0.5f - offset.y);
      const float row = std::floor(p.y / cell.y);
      // An offset can make row negative; fabs keeps fmod's result positive so that those rows
      // alternate too.
      const float shift = stagger && std::fmod(std::fabs(row), 2.0f) == 1.0f ? cell.x * 0.5f : 0.0f;
      // floor wraps positions left of zero correctly, where fmod would keep their sign. With
      // cell.x 16 and no shift, p.x = -2 gives -2 + 16 - 8 = 6, that is 6 right of the dot's
      // centre.
      const float lx = p.x - shift - std::floor((p.x - shift) / cell.x) * cell.x - cell.x * 0.5f;
      const float ly = p.y - row * cell.y - cell.y * 0.5f;
      c.blend(x, y, col, cover(glm::length(Vec2(lx, ly)) - radius));
    }
}

void drawHexes(PictureCanvas& c, const json& s, const std::string& label) {
  // Outlines of flat-topped hexagons `size` from centre to corner, the lattice stretched a
  // little so that whole columns and rows fit the picture and it tiles.
  const float size = std::max(2.0f, numberAt(s, "size", label, 8));
  const float thickness = std::max(0.5f, numberAt(s, "thickness", label, 1));
  const Color col = colorAt(s, "color", label, Color::white());
  const float root3 = std::sqrt(3.0f);
  // At least one column, or a picture much narrower than the lattice would get a scale of 0. Width
  // 64 and size 8 give 64 / 24 = 2.67, so 3 columns and sx = 72 / 64 = 1.125 lattice units a
  // pixel.
  const float cols = std::max(1.0f, std::round(c.width / (3 * size)));
  const float rows = std::max(1.0f, std::round(c.height / (root3 * size)));
  const float sx = 3 * size * cols / c.width, sy = root3 * size * rows / c.height;
  const Vec2 period(3 * size, root3 * size);
  // Each period holds two centres, the second half a period along both axes, which puts every
  // centre root3 * size from its nearest neighbours.
  const Vec2 centres[] = {{0, 0}, {1.5f * size, root3 * 0.5f * size}};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const Vec2 p((x + 0.5f) * sx, (y + 0.5f) * sy);
      float d1 = 1e30f, d2 = 1e30f;
      // The nearest two centres may belong to a neighbouring period, so the eight around the
      // pixel's own are searched too.
      for (const Vec2& base : centres)
        for (int i = -1; i <= 1; ++i)
          for (int j = -1; j <= 1; ++j) {
            const Vec2 cellOrigin = glm::floor(p / period) * period;
            const float d = glm::length(p - (cellOrigin + base + Vec2(i * period.x, j * period.y)));
            // The old nearest must move to d2 before d1 is overwritten.
            if (d < d1) d2 = d1, d1 = d;
            else if (d < d2) d2 = d;
          }
      // Distance to the border between the two nearest cells.
      const float border = (d2 * d2 - d1 * d1) / (2 * root3 * size);
      // Half the line lies on each side of the border, so the two cells draw it together.
      c.blend(x, y, col, cover(border - thickness * 0.5f));
    }
}

void drawHerringbone(PictureCanvas& c, const json& s, const std::string& label) {
  // Planks `length` by `width` (length a whole number of widths), laid in steps: a flat
  // plank, then a standing one above its start, the pair repeating one width up and to
  // the right. The pattern repeats every 2 * length pixels.
  const float w = std::max(1.0f, numberAt(s, "width", label, 8));
  // The length in plank widths, rounded: width 8 and length 30 give 3.75, so 4.
  const float k = std::max(1.0f, std::round(numberAt(s, "length", label, 4 * w) / w));
  const auto [flat, standing] = pairAt(s, label);
  const bool lines = s.contains("line");
  const Color line = colorAt(s, "line", label, Color());
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const float X = (x + 0.5f) / w, Y = (y + 0.5f) / w;
      // Works in plank widths. X - Y grows by 2 * k from one band of steps, m, to the next, so the
      // division finds the band. Bands are 2 * k + 1 across and overlap, hence the neighbours
      // tried below. With k = 4, the point (10.5, 0.5) gives 15 / 8, so m0 = 1; there qx = 6.5, qy
      // = 4.5 and n = 4, and qx - n = 2.5 falls on a flat plank.
      const float m0 = std::floor((X - Y + k + 1) / (2 * k));
      bool found = false, isFlat = false;
      float edge = 0;
      for (float m = m0 - 1; m <= m0 + 1 && !found; ++m) {
        const float qx = X - m * k, qy = Y + m * k;
        if (const float n = std::floor(qy); qx - n >= 0 && qx - n < k) {
          found = isFlat = true;
          const float a = qx - n, b = qy - n;
          // The distance to the nearest of the plank's four sides, still in plank widths.
          edge = std::min({a, k - a, b, 1 - b});
        } else if (const float n2 = std::floor(qx); qy - n2 >= 1 && qy - n2 < k + 1) {
          found = true;
          const float a = qx - n2, b = qy - n2 - 1;
          edge = std::min({a, 1 - a, b, k - b});
        }
      }
      if (!found) continue;
      c.blend(x, y, isFlat ? flat : standing);
      // Full within 0.25 pixels of a plank's edge and gone at 1.25; both planks at a joint draw
      // their half.
      if (lines) c.blend(x, y, line, cover(edge * w - 0.75f));
    }
}

void drawGradient(PictureCanvas& c, const json& s, const std::string& label) {
  const bool vertical = s.value("vertical", true);
  const auto [a, b] = pairAt(s, label);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      // Sampled at pixel centres, so the end colours are approached but not reached: four rows
      // give 0.125, 0.375, 0.625 and 0.875.
      const float t = vertical ? (y + 0.5f) / c.height : (x + 0.5f) / c.width;
      c.blend(x, y, Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t));
    }
}

void drawGrain(PictureCanvas& c, const json& s, const std::string& label) {
  const float amount = numberAt(s, "amount", label, 0.1f);
  const int seed = static_cast<int>(numberAt(s, "seed", label, 1));
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const float n = hash(x, y, seed);
      // The side of 0.5 picks white or black and the distance from it the strength, up to amount.
      // With amount 0.1, n = 0.75 lays white at 0.05.
      c.blend(x, y, n > 0.5f ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1), std::abs(n - 0.5f) * 2 * amount);
    }
}

struct NamedShape {
  const char* name;
  void (*draw)(PictureCanvas& c, const json& s, const std::string& label);
};

// In the order the unknown-shape message lists them.
constexpr NamedShape kShapes[] = {
    {"rect", drawRect},   {"circle", drawCircle}, {"checker", drawChecker},         {"stripes", drawStripes},
    {"dots", drawDots},   {"hexes", drawHexes},   {"herringbone", drawHerringbone}, {"gradient", drawGradient},
    {"grain", drawGrain},
};

}  // namespace

void drawShape(PictureCanvas& c, const json& s, const std::string& label) {
  // The order matters: the key must be known to exist before it is read, since operator[] on a
  // const json does not add it.
  if (!s.is_object() || !s.contains("shape") || !s["shape"].is_string()) bad(label, "needs a \"shape\" name");
  const std::string kind = s["shape"].get<std::string>();
  for (const NamedShape& shape : kShapes)
    if (kind == shape.name) {
      shape.draw(c, s, label);
      return;
    }
  std::string known;
  for (const NamedShape& shape : kShapes) known += (known.empty() ? "" : ", ") + std::string(shape.name);
  bad(label, "unknown shape \"" + kind + "\" (" + known + ")");
}

}  // namespace renovo::engine
