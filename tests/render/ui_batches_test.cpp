/*
 * Builds UI geometry item by item and checks the vertices and the batches made from them, then
 * checks where text lands in a box. `UiGeometry` appends vertices in drawing order and lengthens
 * the last batch while the picture stays the same. Items are not regrouped across a different
 * picture, as that would change what is drawn on top.
 */
#include <gtest/gtest.h>

#include "engine/ui/draw_list.hpp"

namespace renovo::test {
namespace {

using engine::UiBatch;
using engine::UiGeometry;
using engine::UiVertex;

// The x of the first vertex doubles as the item's number, which lets a test see whether the order
// was kept.
std::vector<UiVertex> triangle(float x, Color c) {
  return {{{x, 0}, {0, 0}, c}, {{x + 1, 0}, {1, 0}, c}, {{x, 1}, {0, 1}, c}};
}

TEST(UiBatches, ItemsWithTheSamePictureInARowShareACallAndTheOrderStays) {
  // Pictures of the items in drawing order, and the batches that must come of them.
  struct Case {
    std::vector<std::uint32_t> pictures;
    std::vector<std::pair<std::uint32_t, std::size_t>> batches;  // picture, items
  } cases[] = {
      {{7, 7, 7}, {{7, 3}}},
      {{7, 3, 7}, {{7, 1}, {3, 1}, {7, 1}}},
      {{3, 3, 7, 7, 7, 3}, {{3, 2}, {7, 3}, {3, 1}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    UiGeometry g;
    for (std::size_t i = 0; i < c.pictures.size(); ++i) g.add(c.pictures[i], triangle(static_cast<float>(i), Color::white()));
    ASSERT_EQ(g.batches().size(), c.batches.size());
    // Running sum of the counts: each batch must start where the one before ended, without gap or
    // overlap. For {3, 3, 7, 7, 7, 3} the starts are 0, 6 and 15.
    std::size_t next = 0;
    for (std::size_t b = 0; b < c.batches.size(); ++b) {
      EXPECT_EQ(g.batches()[b].texture, c.batches[b].first);
      EXPECT_EQ(g.batches()[b].first, next) << "batches cover the vertices in order";
      EXPECT_EQ(g.batches()[b].count, c.batches[b].second * 3);
      next += g.batches()[b].count;
    }
    ASSERT_EQ(g.vertices().size(), c.pictures.size() * 3);
    for (std::size_t i = 0; i < c.pictures.size(); ++i)
      EXPECT_EQ(g.vertices()[i * 3].position.x, static_cast<float>(i)) << "item " << i << " kept its place";
  }
}

TEST(UiBatches, SolidTrianglesSampleTheWhitePointAndJoinItsPicturesBatch) {
  UiGeometry g;
  const Vec2 white(0.002f, 0.998f);
  g.addQuad(5, {10, 20, 30, 40}, {0.25f, 0.5f}, {0.75f, 1}, Color::red());
  g.addSolid(5, white, triangle(0, Color::green()));
  g.add(6, triangle(1, Color(0, 0, 1, 1)));
  ASSERT_EQ(g.batches().size(), 2u);
  // Six vertices of the quad and three of the solid triangle share picture 5.
  EXPECT_EQ(g.batches()[0].count, 9u);
  for (std::size_t i = 6; i < 9; ++i) {
    // `triangle` gives its corners other picture coordinates, so `addSolid` must have replaced
    // them with the white point.
    EXPECT_EQ(g.vertices()[i].uv, white);
    EXPECT_EQ(g.vertices()[i].color, Color::green());
  }
  // The quad: two triangles over the rectangle, corners matched to their picture corners.
  EXPECT_FLOAT_EQ(engine::trianglesArea({g.vertices().begin(), g.vertices().begin() + 6}), 30 * 40);
  for (std::size_t i = 0; i < 6; ++i) {
    const UiVertex& v = g.vertices()[i];
    // The rectangle spans x 10 to 40 and y 20 to 60, so each corner takes one end of the picture
    // range on each axis.
    EXPECT_FLOAT_EQ(v.uv.x, v.position.x == 10 ? 0.25f : 0.75f);
    EXPECT_FLOAT_EQ(v.uv.y, v.position.y == 20 ? 0.5f : 1.0f);
  }
  g.clear();
  EXPECT_TRUE(g.vertices().empty());
  EXPECT_TRUE(g.batches().empty());
}

TEST(UiBatches, TextIsPlacedByItsAlignmentOnWholePixels) {
  const Rect box{10, 20, 100, 50};
  struct Case {
    TextAnchor anchor;
    float x, y;
  } cases[] = {
      {TextAnchor::UpperLeft, 10, 60},   {TextAnchor::UpperCenter, 55, 60},   {TextAnchor::UpperRight, 99, 60},
      {TextAnchor::MiddleLeft, 10, 40},  {TextAnchor::MiddleCenter, 55, 40},  {TextAnchor::MiddleRight, 99, 40},
      {TextAnchor::LowerLeft, 10, 20},   {TextAnchor::LowerCenter, 55, 20},   {TextAnchor::LowerRight, 99, 20},
  };
  // The odd width 11 forces the rounding: centred, x is 10 + (100 - 11) / 2 = 54.5, which becomes
  // 55. Right-aligned it is 110 - 11 = 99. Upper text has the larger y, 20 + 50 - 10 = 60, since y
  // grows upwards here.
  for (const Case& c : cases) {
    const Rect r = engine::placeText(c.anchor, box, 11, 10);
    EXPECT_FLOAT_EQ(r.x, c.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(r.y, c.y) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(r.width, 11);
    EXPECT_FLOAT_EQ(r.height, 10);
  }
}

}  // namespace
}  // namespace renovo::test
