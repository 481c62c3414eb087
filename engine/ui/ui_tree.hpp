#pragma once
// The UI's objects in drawing order, with their rectangles: what drawing, hit-testing
// and the layout statics share.
#include <vector>

#include "platform/ui.hpp"

namespace renovo::engine::ui {

// The outermost canvas among the object's ancestors (itself included), or null.
Canvas* rootCanvasOf(const GameObject& object);
// The object's rectangle in its root canvas's units.
Rect canvasRectOf(const GameObject& object);
// Lays a RectLayout out inside its parent's rectangle.
Rect layoutIn(const RectLayout& layout, const Rect& parent);

struct Element {
  GameObject* object;
  Canvas* canvas;  // the root canvas
  Rect screenRect;
  float scale;     // canvas units to pixels
  // Inside a scroll view: only the part within `clip` (screen pixels) shows and is hit.
  bool clipped = false;
  Rect clip;
};

// The overlap of two rectangles (empty, of zero size, when they do not meet).
Rect intersect(const Rect& a, const Rect& b);

// Enabled root canvases on active objects, lowest sortingLayer first, within a layer lowest
// sortingOrder first (scene order breaks ties).
std::vector<Canvas*> rootCanvasesInOrder();
// Every active object on those canvases, each after its parent and earlier siblings: the
// later an element, the more on top.
std::vector<Element> elementsInOrder();

}  // namespace renovo::engine::ui
