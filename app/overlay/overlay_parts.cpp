/*
 * Builds interface objects from small steps that rest on each other: object creates a node in its
 * parent's scene and under its transform, child adds a layout to it, and filling is a child with
 * stretched anchors. A button is a child with an image, a Button component and a filling label.
 * Nothing here attaches behaviour; callers add listeners to what is returned.
 */
#include "app/overlay/overlay_parts.hpp"

#include "engine/core/world.hpp"

namespace renovo::app::overlay {

GameObject* canvas(engine::World& world, const std::string& name, SortingLayer layer, int order) {
  GameObject* root = engine::World::createObject(name, world.persistentScene());
  auto* c = root->addComponent<Canvas>();
  c->sortingLayer = layer;
  c->sortingOrder = order;
  return root;
}

GameObject* object(GameObject& parent, const std::string& name) {
  return engine::World::createObject(name, *parent.scene(), &parent.transform());
}

GameObject* child(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                  Vec2 position, Vec2 size) {
  GameObject* o = object(parent, name);
  auto* layout = o->addComponent<RectLayout>();
  layout->anchorMin = anchorMin;
  layout->anchorMax = anchorMax;
  layout->pivot = pivot;
  layout->anchoredPosition = position;
  layout->sizeDelta = size;
  return o;
}

GameObject* filling(GameObject& parent, const std::string& name) {
  return child(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

Text* text(GameObject& o, const std::string& words, int size, Color color, TextAnchor alignment, bool bold) {
  auto* t = o.addComponent<Text>();
  t->text = words;
  t->fontSize = size;
  t->color = color;
  t->alignment = alignment;
  t->bold = bold;
  t->raycastTarget = false;
  return t;
}

Image* image(GameObject& o, Color color, bool catchesPointers) {
  auto* i = o.addComponent<Image>();
  i->color = color;
  i->raycastTarget = catchesPointers;
  return i;
}

Button* button(GameObject& parent, const std::string& name, const std::string& label, Vec2 anchor, Vec2 position,
               Vec2 size, Color fill, Color ink) {
  GameObject* o = child(parent, name, anchor, anchor, {0.5f, 0.5f}, position, size);
  image(*o, fill);
  auto* b = o->addComponent<Button>();
  // The font size is half the height cut to a whole number: 64 gives 32, 44 gives 22. The label
  // lies over the image but does not catch pointers, so a press on the words still reaches the
  // button's own image.
  text(*filling(*o, "Label"), label, static_cast<int>(size.y * 0.5f), ink, TextAnchor::MiddleCenter, true);
  return b;
}

}  // namespace renovo::app::overlay
