/*
 * Flattens the UI hierarchy into one list of pixel rectangles, back to front. elementsInOrder
 * takes the sorted root canvases and walks each one's children depth first, handing the parent's
 * rectangle, the scroll lift and the clip down the tree. canvasRectOf finds one object's rectangle
 * by climbing to its parents instead, in canvas units, so a change to layout or scrolling has to
 * be made on both paths.
 */
#include "engine/ui/ui_tree.hpp"

#include <algorithm>

#include "platform/camera.hpp"

namespace renovo::engine::ui {

// Overwrites its find while climbing, so the outermost canvas wins over nested ones, whether
// enabled or not.
Canvas* rootCanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<Canvas>()) found = c;
  return found;
}

// With both anchors at 0.5 in a parent from x 0 to 200, offsets of -30 and 30 give x 70 and width
// 60.
Rect layoutIn(const RectLayout& l, const Rect& p) {
  const Vec2 a0 = p.min() + Vec2(p.width, p.height) * l.anchorMin;
  const Vec2 a1 = p.min() + Vec2(p.width, p.height) * l.anchorMax;
  const Vec2 lo = a0 + l.offsetMin(), hi = a1 + l.offsetMax();
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {
// How far a scroll view moves its children up; 0 for anything else.
float scrollOffsetOf(const GameObject& o) {
  auto* view = o.getComponent<ScrollView>();
  return view && view->enabled() ? view->offset() : 0.0f;
}
}  // namespace

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect canvasRectOf(const GameObject& o) {
  // Only the root canvas ends the climb here; a nested one is laid out like any other object.
  if (auto* c = o.getComponent<Canvas>(); c && rootCanvasOf(o) == c) {
    const Vec2 s = c->size();
    return {0, 0, s.x, s.y};
  }
  Rect parent;
  if (Transform* p = o.transform().parent()) {
    parent = canvasRectOf(p->gameObject());
  } else {
    parent = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  }
  Rect r = parent;
  if (auto* l = o.getComponent<RectLayout>()) r = layoutIn(*l, parent);
  // Only the direct parent's offset is added, since those of views further up are already in
  // `parent`.
  if (Transform* p = o.transform().parent()) r.y += scrollOffsetOf(p->gameObject());
  return r;
}

std::vector<Canvas*> rootCanvasesInOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : findObjectsOfType<Canvas>())
    if (c->enabled() && rootCanvasOf(c->gameObject()) == c) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

namespace {
struct Clip {
  bool on = false;
  Rect rect;
};

void visit(GameObject& o, Canvas* canvas, float scale, const Rect& parentUnits, float lift, Clip clip,
           std::vector<Element>& out) {
  // Leaves out the whole subtree, not just this object.
  if (!o.activeSelf()) return;
  Rect units = parentUnits;
  if (auto* l = o.getComponent<RectLayout>()) units = layoutIn(*l, parentUnits);
  units.y += lift;
  const Rect screen{units.x * scale, units.y * scale, units.width * scale, units.height * scale};
  // Added before `clip` is narrowed, so a scroll view is cut by the views around it but not by
  // itself.
  out.push_back({&o, canvas, screen, scale, clip.on, clip.rect});
  float childLift = 0;
  if (auto* view = o.getComponent<ScrollView>(); view && view->enabled()) {
    childLift = view->offset();
    // `clip` is a by-value copy, so the narrowing reaches the descendants and not the siblings.
    clip = {true, clip.on ? intersect(clip.rect, screen) : screen};
  }
  for (Transform* child : o.transform().children()) visit(child->gameObject(), canvas, scale, units, childLift, clip, out);
}
}  // namespace

std::vector<Element> elementsInOrder() {
  std::vector<Element> out;
  for (Canvas* c : rootCanvasesInOrder()) {
    const float scale = c->scaleFactor();
    const Vec2 s = c->size();
    const Rect whole{0, 0, s.x, s.y};
    GameObject& root = c->gameObject();
    out.push_back({&root, c, {0, 0, s.x * scale, s.y * scale}, scale});
    for (Transform* child : root.transform().children()) visit(child->gameObject(), c, scale, whole, 0, {}, out);
  }
  return out;
}

}  // namespace renovo::engine::ui
