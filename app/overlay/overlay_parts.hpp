#pragma once
// What the overlays over the game are built of (the ad views, the unsaved notice): a root
// canvas kept across scene changes, children placed on their parent's rectangle, text and
// images, and labelled buttons. Built in code, so that no content folder needs them.
#include <string>

#include "platform/ui.hpp"

namespace renovo::engine {
class World;
}

namespace renovo::app::overlay {

// A root canvas on `layer`, at `order` within it, in the scene kept across scene changes.
GameObject* canvas(engine::World& world, const std::string& name, SortingLayer layer, int order = 0);
// A child without a layout of its own: it takes its parent's rectangle.
GameObject* object(GameObject& parent, const std::string& name);
// A child placed by a layout on its parent's rectangle.
GameObject* child(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                  Vec2 position, Vec2 size);
// A child laid out over the whole of its parent.
GameObject* filling(GameObject& parent, const std::string& name);
// Words never catch the pointer; whatever lies under them does.
Text* text(GameObject& o, const std::string& words, int size, Color color, TextAnchor alignment, bool bold = false);
Image* image(GameObject& o, Color color, bool catchesPointers = true);
// A button on `anchor` of its parent, its label ("Label") in bold at half its height.
Button* button(GameObject& parent, const std::string& name, const std::string& label, Vec2 anchor, Vec2 position,
               Vec2 size, Color fill, Color ink);

}  // namespace renovo::app::overlay
