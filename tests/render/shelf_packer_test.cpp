/*
 * Asks `ShelfPacker` for spots and checks that they lie inside the picture, keep the padding
 * between them, and are refused for empty or too large sizes. A packer remembers what it has
 * placed until `clear`, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/shelf_packer.hpp"

namespace renovo::test {
namespace {

using engine::ShelfPacker;

struct Placed {
  int x, y, w, h;
};

// One clear axis is enough. With pad 1, a box at x 0 of width 20 is apart from one at x 21, as 20
// + 1 <= 21.
bool apart(const Placed& a, const Placed& b, int pad) {
  return a.x + a.w + pad <= b.x || b.x + b.w + pad <= a.x || a.y + a.h + pad <= b.y || b.y + b.h + pad <= a.y;
}

TEST(ShelfPacker, PlacesStayInsideThePictureAndApartByThePaddingUntilItIsFull) {
  ShelfPacker packer(64, 1);
  const std::vector<std::pair<int, int>> sizes{{20, 8}, {30, 12}, {10, 5}, {40, 9}, {64, 3}, {7, 20}, {25, 10}};
  std::vector<Placed> placed;
  // Four rounds ask for 4 * 1512 = 6048 pixels of a picture with 64 * 64 = 4096, so some requests
  // must be refused.
  for (int round = 0; round < 4; ++round)
    for (auto [w, h] : sizes)
      if (auto spot = packer.place(w, h)) placed.push_back({spot->x, spot->y, w, h});
  ASSERT_GT(placed.size(), sizes.size()) << "more than one round fits";
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + p.w, 64) << i;
    EXPECT_LE(p.y + p.h, 64) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(apart(p, placed[j], 1)) << i << " and " << j;
  }
  EXPECT_FALSE(packer.place(60, 60)) << "a full picture takes nothing more that large";
}

TEST(ShelfPacker, ClearingStartsAgainAtTheTopLeft) {
  ShelfPacker packer(32, 2);
  ASSERT_TRUE(packer.place(30, 30));
  EXPECT_FALSE(packer.place(10, 10));
  packer.clear();
  auto spot = packer.place(10, 10);
  ASSERT_TRUE(spot);
  EXPECT_EQ(spot->x, 0);
  EXPECT_EQ(spot->y, 0);
  auto next = packer.place(10, 10);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->x, 12) << "to the right, past the padding";
  EXPECT_EQ(next->y, 0);
}

TEST(ShelfPacker, EmptyAndOversizedRectanglesAreRefused) {
  struct Case {
    int w, h;
  } cases[] = {{0, 5}, {5, 0}, {-1, 5}, {33, 1}, {1, 33}};
  for (const Case& c : cases) {
    // A new packer for each case, so one refusal cannot hide behind another. 32 x 32 must fit, so
    // the outer edge needs no padding.
    ShelfPacker packer(32, 1);
    EXPECT_FALSE(packer.place(c.w, c.h)) << c.w << " x " << c.h;
    EXPECT_TRUE(packer.place(32, 32)) << "a refusal leaves the picture empty";
  }
}

}  // namespace
}  // namespace renovo::test
