#include "engine/ui/ui_tree.hpp"

#include <algorithm>

#include "platform/camera.hpp"

namespace renovo::engine::ui {

Canvas* rootCanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<Canvas>()) found = c;
  return found;
}

Rect layoutIn(const RectLayout& l, const Rect& p) {
  const Vec2 a0 = p.min() + Vec2(p.width, p.height) * l.anchorMin;
  const Vec2 a1 = p.min() + Vec2(p.width, p.height) * l.anchorMax;
  const Vec2 lo = a0 + l.offsetMin(), hi = a1 + l.offsetMax();
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect canvasRectOf(const GameObject& o) {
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
  if (auto* l = o.getComponent<RectLayout>()) return layoutIn(*l, parent);
  return parent;
}

std::vector<Canvas*> rootCanvasesInOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : findObjectsOfType<Canvas>())
    if (c->enabled() && rootCanvasOf(c->gameObject()) == c) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

namespace {
void visit(GameObject& o, Canvas* canvas, float scale, const Rect& parentUnits, std::vector<Element>& out) {
  if (!o.activeSelf()) return;
  Rect units = parentUnits;
  if (auto* l = o.getComponent<RectLayout>()) units = layoutIn(*l, parentUnits);
  out.push_back({&o, canvas, {units.x * scale, units.y * scale, units.width * scale, units.height * scale}, scale});
  for (Transform* child : o.transform().children()) visit(child->gameObject(), canvas, scale, units, out);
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
    for (Transform* child : root.transform().children()) visit(child->gameObject(), c, scale, whole, out);
  }
  return out;
}

}  // namespace renovo::engine::ui
