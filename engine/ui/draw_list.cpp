/*
 * Turns the UI tree into an ordered list of items to draw, and builds, clips and batches
 * triangles. buildUiDrawList walks the elements in order: images become clipped triangles at once,
 * while text and input fields become items that carry their string, size, rectangle and clip.
 * UiGeometry packs triangles into one vertex array in which each batch is an unbroken run with one
 * texture. Rectangles start at their lower left corner, with y growing upwards.
 */
#include "engine/ui/draw_list.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_tree.hpp"
#include "platform/time.hpp"

namespace renovo::engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Two triangles that share the diagonal from (x, y) to the opposite corner. uv0 belongs to the
// corner at (x, y) and uv1 to the opposite one.
void quad(std::vector<UiVertex>& out, const Rect& r, Vec2 uv0, Vec2 uv1, Color c) {
  const UiVertex a{{r.x, r.y}, uv0, c}, b{{r.x + r.width, r.y}, {uv1.x, uv0.y}, c};
  const UiVertex d{{r.x + r.width, r.y + r.height}, uv1, c}, e{{r.x, r.y + r.height}, {uv0.x, uv1.y}, c};
  out.insert(out.end(), {a, b, d, a, d, e});
}

// The sprite fitted inside the rectangle, keeping its proportions.
Rect fitted(const Rect& r, const Sprite& s) {
  const float aspect = static_cast<float>(s.width()) / static_cast<float>(s.height());
  if (r.width <= 0 || r.height <= 0) return r;
  // A rectangle wider than the sprite's proportions keeps its height and is centred sideways: a
  // square sprite in 200 by 100 becomes 100 by 100, moved 50 to the right. Otherwise the width is
  // kept and the height shrinks.
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  const float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

// Builds a pie slice as a fan around the centre, with one triangle between each pair of
// neighbouring stops. Stops are fractions of a full turn, from 0 at the top to the fill amount.
void radial(std::vector<UiVertex>& out, const Rect& r, float fill, bool clockwise, Color c) {
  const Vec2 centre = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  if (hw <= 0 || hh <= 0 || fill <= 0) return;
  // Angles turn from the top; the rectangle's corners bound straight pieces of the edge.
  auto pointAt = [&](float t) {
    const float a = t * kTwoPi;
    Vec2 d(std::sin(a), std::cos(a));
    if (!clockwise) d.x = -d.x;
    // The direction is stretched until it meets the nearer side of the rectangle. Where it runs
    // almost parallel to a pair of sides, a huge distance stands in for the division by nearly
    // zero, so the other pair decides.
    const float sx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
    const float sy = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
    return centre + d * std::min(sx, sy);
  };
  // The share of a turn from the top to the first corner, 0.125 for a square. Fill 0.5 then gives
  // the stops 0, 0.125, 0.375 and 0.5, hence three triangles. Without stops at the corners, a
  // triangle would cut straight across them.
  const float corner = std::atan2(hw, hh) / kTwoPi;
  std::vector<float> stops{0};
  for (float t : {corner, 0.5f - corner, 0.5f + corner, 1 - corner})
    if (t < fill) stops.push_back(t);
  stops.push_back(fill);
  auto uvOf = [&](Vec2 p) { return Vec2((p.x - r.x) / r.width, (p.y - r.y) / r.height); };
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    const Vec2 a = pointAt(stops[i]), b = pointAt(stops[i + 1]);
    out.push_back({centre, {0.5f, 0.5f}, c});
    out.push_back({a, uvOf(a), c});
    out.push_back({b, uvOf(b), c});
  }
}

}  // namespace

std::vector<UiVertex> imageTriangles(const Image& image, const Rect& rectIn, Color c) {
  std::vector<UiVertex> out;
  Rect r = rectIn;
  if (image.preserveAspect && image.sprite) r = fitted(r, *image.sprite);
  // A simple image ignores the fill amount and covers its whole rectangle.
  if (image.type == ImageType::Simple) {
    quad(out, r, {0, 0}, {1, 1}, c);
    return out;
  }
  const float f = image.fillAmount();
  switch (image.fillMethod) {
    // The rectangle and the texture coordinates shrink by the same factor, so the picture is cut
    // off rather than squeezed.
    case FillMethod::Horizontal: quad(out, {r.x, r.y, r.width * f, r.height}, {0, 0}, {f, 1}, c); break;
    case FillMethod::Vertical: quad(out, {r.x, r.y, r.width, r.height * f}, {0, 0}, {1, f}, c); break;
    case FillMethod::Radial360:
      if (f >= 1) quad(out, r, {0, 0}, {1, 1}, c);
      else radial(out, r, f, image.fillClockwise, c);
      break;
  }
  // At zero the straight fills have still added quads without area. Clearing them leaves the item
  // empty, and buildUiDrawList then skips it.
  if (f <= 0) out.clear();
  return out;
}

// Cuts each triangle against the four edges in turn, each pass working on the polygon the last one
// left. What remains is convex, so it can be split into a fan from its first corner. New corners
// blend position, texture coordinate and colour by the same share, so the picture does not shift
// at the cut.
std::vector<UiVertex> clipTriangles(const std::vector<UiVertex>& v, const Rect& clip) {
  std::vector<UiVertex> out;
  auto mix = [](const UiVertex& a, const UiVertex& b, float t) {
    auto lerp = [t](float x, float y) { return x + (y - x) * t; };
    return UiVertex{a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
                    Color(lerp(a.color.r, b.color.r), lerp(a.color.g, b.color.g), lerp(a.color.b, b.color.b),
                          lerp(a.color.a, b.color.a))};
  };
  // Signed distances inside each edge of the clip: left, right, bottom, top.
  const auto inside = [&](int edge, const UiVertex& p) {
    switch (edge) {
      case 0: return p.position.x - clip.x;
      case 1: return clip.x + clip.width - p.position.x;
      case 2: return p.position.y - clip.y;
      default: return clip.y + clip.height - p.position.y;
    }
  };
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    std::vector<UiVertex> poly{v[i], v[i + 1], v[i + 2]};
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
      std::vector<UiVertex> next;
      for (std::size_t j = 0; j < poly.size(); ++j) {
        const UiVertex& a = poly[j];
        const UiVertex& b = poly[(j + 1) % poly.size()];
        const float da = inside(edge, a), db = inside(edge, b);
        if (da >= 0) next.push_back(a);
        // The signs differ here, so da - db cannot be zero. With da 3 and db -1 the new corner
        // lies at 0.75 of the way from a to b.
        if ((da >= 0) != (db >= 0)) next.push_back(mix(a, b, da / (da - db)));
      }
      poly = std::move(next);
    }
    for (std::size_t j = 1; j + 1 < poly.size(); ++j) out.insert(out.end(), {poly[0], poly[j], poly[j + 1]});
  }
  return out;
}

float trianglesArea(const std::vector<UiVertex>& v) {
  float area = 0;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    const Vec2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
    // Half the cross product; the absolute value makes the winding irrelevant. Overlapping
    // triangles are counted more than once.
    area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

Rect placeText(TextAnchor a, const Rect& r, float w, float h) {
  // The anchor's value is read as a grid of three columns, with row 0 at the top. Value 5 gives
  // column 2 and row 1: against the right edge, halfway up.
  const int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
  const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
  const float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
  // Only the position is rounded, so the text starts on a whole pixel and keeps its measured size.
  return {std::round(x), std::round(y), w, h};
}

void UiGeometry::clear() {
  vertices_.clear();
  batches_.clear();
}

UiBatch& UiGeometry::batchFor(std::uint32_t texture) {
  // Only the last batch can grow, which keeps the drawing order: textures A, B, A make three
  // batches. A new batch starts at the present end of the vertices, so callers must ask for it
  // before they append.
  if (batches_.empty() || batches_.back().texture != texture) batches_.push_back({texture, vertices_.size(), 0});
  return batches_.back();
}

void UiGeometry::add(std::uint32_t texture, const std::vector<UiVertex>& triangles) {
  // Without this check, an empty list could open a batch of no vertices and split two runs that
  // share a texture.
  if (triangles.empty()) return;
  batchFor(texture).count += triangles.size();
  vertices_.insert(vertices_.end(), triangles.begin(), triangles.end());
}

void UiGeometry::addSolid(std::uint32_t texture, Vec2 white, const std::vector<UiVertex>& triangles) {
  if (triangles.empty()) return;
  batchFor(texture).count += triangles.size();
  for (UiVertex v : triangles) {
    // All corners take the same texture point, so the shape shows no picture and can still share a
    // batch with others of its texture.
    v.uv = white;
    vertices_.push_back(v);
  }
}

void UiGeometry::addQuad(std::uint32_t texture, const Rect& r, Vec2 uv0, Vec2 uv1, Color c) {
  batchFor(texture).count += 6;
  quad(vertices_, r, uv0, uv1, c);
}

std::vector<UiDrawItem> buildUiDrawList() {
  std::vector<UiDrawItem> items;
  for (const auto& e : ui::elementsInOrder()) {
    const GameObject& o = *e.object;
    for (const auto& comp : o.components()) {
      if (!comp->alive() || !comp->enabled()) continue;
      Color tint = Color::white();
      const Selectable* owner = nullptr;
      if (auto* g = dynamic_cast<const Graphic*>(comp.get())) {
        // A control tints its graphic.
        for (const auto& c2 : o.components())
          if (auto* s = dynamic_cast<const Selectable*>(c2.get()); s && s->enabled() && s->graphic() == g) owner = s;
        // With no control on the object itself, the nearest ancestor control that names this
        // graphic as its target supplies the tint. A control that merely lies above it does not
        // count.
        if (!owner)
          for (Transform* t = o.transform().parent(); t && !owner; t = t->parent())
            if (auto* s = t->gameObject().getComponent<Selectable>(); s && s->targetGraphic.get() == g) owner = s;
        if (owner) tint = owner->currentTint();
      }
      if (auto* img = dynamic_cast<const Image*>(comp.get())) {
        UiDrawItem item;
        item.object = &o;
        item.sprite = img->sprite;
        item.vertices = imageTriangles(*img, e.screenRect, times(img->color, tint));
        // Images are clipped here because their triangles exist already. Text items have none yet
        // and carry the clip with them.
        if (e.clipped) item.vertices = clipTriangles(item.vertices, e.clip);
        if (!item.vertices.empty()) items.push_back(std::move(item));
      } else if (auto* txt = dynamic_cast<const Text*>(comp.get())) {
        if (txt->text.empty()) continue;
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Text;
        item.object = &o;
        item.text = txt->text;
        item.pixelSize = static_cast<float>(txt->fontSize) * e.scale;
        item.alignment = txt->alignment;
        item.bold = txt->bold;
        item.rect = e.screenRect;
        item.color = times(txt->color, tint);
        item.clipped = e.clipped;
        item.clip = e.clip;
        // Text with no height in common with its clip is dropped here; the rest keep their clip
        // for drawing.
        if (e.clipped && ui::intersect(e.clip, e.screenRect).height <= 0) continue;
        items.push_back(std::move(item));
      } else if (auto* field = dynamic_cast<const InputField*>(comp.get())) {
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Text;
        item.object = &o;
        const bool empty = field->text().empty();
        // An empty field shows its placeholder, and a focused one gets the caret after whichever
        // text is shown. The caret is added before the emptiness check, so an empty focused field
        // without a placeholder still draws it.
        item.text = empty ? field->placeholder : field->text();
        // A caret that blinks twice a second while typing.
        if (field->isFocused() && std::fmod(Time::realtimeSinceStartup(), 1.0) < 0.5) item.text += "|";
        if (item.text.empty()) continue;
        item.pixelSize = static_cast<float>(field->fontSize) * e.scale;
        item.alignment = TextAnchor::MiddleLeft;
        const float pad = 8 * e.scale;
        // The padding grows with the element's scale, and the lower bound keeps a field narrower
        // than both pads from getting a negative width.
        item.rect = {e.screenRect.x + pad, e.screenRect.y, std::max(0.0f, e.screenRect.width - 2 * pad),
                     e.screenRect.height};
        item.color = field->textColor;
        item.clipped = e.clipped;
        item.clip = e.clip;
        // The placeholder is drawn at half its opacity until the field has focus.
        if (empty && !field->isFocused()) item.color.a *= 0.5f;
        items.push_back(std::move(item));
      }
    }
  }
  return items;
}

}  // namespace renovo::engine
