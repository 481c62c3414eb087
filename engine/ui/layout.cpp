/*
 * Converts between the stored and the edge form of a rectangle and between canvas units and screen
 * pixels, and registers the layout types for reflection. A RectLayout's offset setters rewrite
 * anchoredPosition and sizeDelta together, while the resolved rectangle comes from the ui_tree
 * helpers. The scale factor ties the two spaces together: Canvas::size divides the screen by it
 * and screenRect multiplies by it.
 */
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_tree.hpp"
#include "platform/camera.hpp"
#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo {

// ---- RectLayout ----

void RectLayout::setOffsetMin(Vec2 v) {
  // Read before sizeDelta changes, because the opposite corner is worked out from it and has to
  // stay put. With that corner at (110, 60) and v = (10, 10), sizeDelta becomes (100, 50) and a
  // pivot of (0.5, 0.5) gives an anchoredPosition of (60, 35).
  const Vec2 max = offsetMax();
  sizeDelta = max - v;
  anchoredPosition = v + sizeDelta * pivot;
}

void RectLayout::setOffsetMax(Vec2 v) {
  const Vec2 min = offsetMin();
  sizeDelta = v - min;
  anchoredPosition = min + sizeDelta * pivot;
}

void RectLayout::stretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

Rect RectLayout::canvasRect() const { return engine::ui::canvasRectOf(gameObject()); }

Rect RectLayout::screenRect() const {
  const Rect r = canvasRect();
  const Canvas* root = engine::ui::rootCanvasOf(gameObject());
  // An object under no canvas counts one unit as one pixel.
  const float s = root ? root->scaleFactor() : 1.0f;
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Canvas* RectLayout::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

const ClassInfo& RectLayout::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<RectLayout>("RectLayout")
          .field("anchorMin", &RectLayout::anchorMin)
          .field("anchorMax", &RectLayout::anchorMax)
          .field("pivot", &RectLayout::pivot)
          .field("anchoredPosition", &RectLayout::anchoredPosition)
          .field("sizeDelta", &RectLayout::sizeDelta)
          // The other view of anchoredPosition and sizeDelta: a file gives one form or the other.
          .property<Vec2>(
              "offsetMin", [](const RectLayout& r) { return r.offsetMin(); },
              [](RectLayout& r, Vec2 v) { r.setOffsetMin(v); })
          .property<Vec2>(
              "offsetMax", [](const RectLayout& r) { return r.offsetMax(); },
              [](RectLayout& r, Vec2 v) { r.setOffsetMax(v); })
          .build();
  return info;
}

// ---- Canvas ----

float Canvas::scaleFactor() const {
  if (auto* scaler = gameObject().getComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->factorFor(Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
  return 1;
}

Vec2 Canvas::size() const {
  const float s = scaleFactor();
  return Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / (s > 0 ? s : 1.0f);
}

const ClassInfo& Canvas::staticClass() {
  static const ClassInfo& info = ClassBuilder<Canvas>("Canvas")
                                     .field("sortingLayer", &Canvas::sortingLayer)
                                     .field("sortingOrder", &Canvas::sortingOrder)
                                     .build();
  return info;
}

float CanvasScaler::factorFor(Vec2 screen) const {
  if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  // A zero or negative size has no usable logarithm, so such input scales by 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // Between the width's and the height's ratio, on a log scale so halving and doubling weigh alike.
  const float w = std::log2(screen.x / referenceResolution.x), h = std::log2(screen.y / referenceResolution.y);
  const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // For a reference of 800 x 600 and a screen of 1600 x 600, w is 1 and h is 0; a match of 0.5
  // gives 2^0.5, about 1.41, where 0 would give the width's 2 and 1 the height's 1.
  return std::exp2(w + (h - w) * t);
}

const ClassInfo& CanvasScaler::staticClass() {
  static const ClassInfo& info = ClassBuilder<CanvasScaler>("CanvasScaler")
                                     .field("uiScaleMode", &CanvasScaler::uiScaleMode)
                                     .field("scaleFactor", &CanvasScaler::scaleFactor)
                                     .field("referenceResolution", &CanvasScaler::referenceResolution)
                                     .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
                                     .build();
  return info;
}

const ClassInfo& CanvasHitTester::staticClass() {
  static const ClassInfo& info = ClassBuilder<CanvasHitTester>("CanvasHitTester").build();
  return info;
}

}  // namespace renovo
