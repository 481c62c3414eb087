#pragma once
// What the UI draws this frame, as plain data: coloured triangles (with a picture or
// white) and text boxes, in drawing order. The renderer turns it into GL calls; tests
// read it headless.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.hpp"

namespace renovo::engine {

struct UiVertex {
  Vec2 position;  // screen pixels from the bottom left
  Vec2 uv;        // picture coordinates, v from the bottom
  Color color;
};

struct UiDrawItem {
  enum class Kind { Triangles, Text };
  Kind kind = Kind::Triangles;
  const GameObject* object = nullptr;
  // Triangles: three vertices each; a null sprite draws white.
  std::shared_ptr<Sprite> sprite;
  std::vector<UiVertex> vertices;
  // Text: laid in `rect`, `pixelSize` pixels high, wrapped to the rectangle's width.
  std::string text;
  float pixelSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  Rect rect;
  Color color;
};

// Every canvas, lowest sortingOrder first, each element after its parent.
std::vector<UiDrawItem> buildUiDrawList();

// The triangles of an image in `rect` (screen pixels), its fill applied.
std::vector<UiVertex> imageTriangles(const Image& image, const Rect& rect, Color color);

// The area the triangles cover (tests of fill amounts).
float trianglesArea(const std::vector<UiVertex>& vertices);

}  // namespace renovo::engine
