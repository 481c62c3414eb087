#pragma once
// What the UI draws this frame, as plain data: coloured triangles (with a picture or
// white) and text boxes, in drawing order. The renderer turns it into GL calls; tests
// read it headless.
#include <cstddef>
#include <cstdint>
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
  // Inside a scroll view: what falls outside `clip` is cut away (the renderer cuts text).
  bool clipped = false;
  Rect clip;
};

// Every canvas, lowest sortingOrder first, each element after its parent.
std::vector<UiDrawItem> buildUiDrawList();

// The triangles of an image in `rect` (screen pixels), its fill applied.
std::vector<UiVertex> imageTriangles(const Image& image, const Rect& rect, Color color);

// The triangles cut to `clip`, pictures and colours carried along; none when they miss it.
std::vector<UiVertex> clipTriangles(const std::vector<UiVertex>& triangles, const Rect& clip);

// The area the triangles cover (tests of fill amounts).
float trianglesArea(const std::vector<UiVertex>& vertices);

// Where a `width` x `height` block of text goes in `rect` for an alignment, on whole
// pixels so that the text's texels land on screen pixels.
Rect placeText(TextAnchor alignment, const Rect& rect, float width, float height);

// Triangles that one call draws with one picture.
struct UiBatch {
  std::uint32_t texture = 0;
  std::size_t first = 0;  // vertex
  std::size_t count = 0;
};

// A frame's UI as one vertex list in drawing order, cut into batches where the picture
// changes, so that it is uploaded once and drawn in as few calls as the pictures allow.
class UiGeometry {
 public:
  void clear();
  void add(std::uint32_t texture, const std::vector<UiVertex>& triangles);
  // Triangles that show no picture: every corner samples `white`, a white point of
  // `texture`, so they share a batch with whatever else uses that texture.
  void addSolid(std::uint32_t texture, Vec2 white, const std::vector<UiVertex>& triangles);
  // Two triangles over `rect`, `uv0` at its bottom left and `uv1` at its top right.
  void addQuad(std::uint32_t texture, const Rect& rect, Vec2 uv0, Vec2 uv1, Color color);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }

 private:
  UiBatch& batchFor(std::uint32_t texture);
  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
};

}  // namespace renovo::engine
