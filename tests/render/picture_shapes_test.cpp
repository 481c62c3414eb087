/*
 * Draws shapes described in JSON onto small canvases and checks them by reading single pixels
 * back. Each picture starts as opaque black, gets one shape, and is judged by colour within a
 * tolerance or by counting pixels. The tiling cases run through one parameterised test; the others
 * place their sample points by hand from the cell, period or plank sizes in the JSON. The last
 * test checks the error text instead of a picture.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/picture_shapes.hpp"

namespace renovo::test {
namespace {

using engine::PictureCanvas;
using nlohmann::json;

const Color kBack(0, 0, 0, 1);

PictureCanvas draw(int w, int h, const json& shape) {
  PictureCanvas c(w, h, kBack);
  engine::drawShape(c, shape, "test");
  return c;
}

// Alpha is left out of the comparison. The tolerance lets a channel be off by two steps of 1/255
// (0.0078) but not by three.
bool same(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

// Surface patterns must tile: drawn twice as large, the picture repeats at its own size.
struct TilingCase {
  const char* name;
  // One whole repeat of the pattern or several, in pixels: staggered dots need 32 rows, two cells
  // of 16, because the shift comes back only every second row.
  int width, height;
  json shape;
};

class TilingShapes : public ::testing::TestWithParam<TilingCase> {};

TEST_P(TilingShapes, RepeatAcrossTheSeamAndShowBothColours) {
  const TilingCase& t = GetParam();
  const PictureCanvas big = draw(t.width * 2, t.height * 2, t.shape);
  int mismatches = 0;
  // Red in tenths, cut to whole numbers: 0, 0.5 and 1 give 0, 5 and 10. Green and blue are not
  // looked at, so the colours of a case must differ in red.
  std::set<int> reds;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      // A pixel counts as one mismatch even when all three of its copies differ.
      const Color a = big.at(x, y);
      if (!same(a, big.at(x + t.width, y)) || !same(a, big.at(x, y + t.height)) ||
          !same(a, big.at(x + t.width, y + t.height)))
        ++mismatches;
      reds.insert(static_cast<int>(a.r * 10));
    }
  // Rounding at the edges of anti-aliased outlines may differ by a hair on a few pixels.
  EXPECT_LE(mismatches, t.width * t.height / 100) << t.name;
  EXPECT_GE(reds.size(), 2u) << t.name << " drew a single colour";
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, TilingShapes,
    ::testing::Values(
        TilingCase{"dots", 32, 32, {{"shape", "dots"}, {"cell", {16, 16}}, {"radius", 4}, {"color", {1, 1, 1, 1}}}},
        TilingCase{"staggered dots", 32, 32,
                   {{"shape", "dots"}, {"cell", {16, 16}}, {"radius", 4}, {"stagger", true}, {"color", {1, 1, 1, 1}}}},
        TilingCase{"hexes", 60, 52, {{"shape", "hexes"}, {"size", 10}, {"thickness", 2}, {"color", {1, 1, 1, 1}}}},
        TilingCase{"herringbone", 64, 64,
                   {{"shape", "herringbone"}, {"length", 32}, {"width", 8},
                    {"colors", {{1, 0, 0, 1}, {0.5, 0, 0, 1}}}, {"line", {0, 0, 0, 1}}}},
        TilingCase{"pinstripes", 24, 8,
                   {{"shape", "stripes"}, {"width", 2}, {"period", 12}, {"colors", {{0, 0, 0, 0}, {1, 1, 1, 1}}}}}),
    [](const auto& param) {
      // GoogleTest takes only letters, digits and underscores here, and names must be unique:
      // "staggered dots" becomes "staggered_dots".
      std::string n = param.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(PictureShapes, DotsSitInTheMiddleOfTheirCellsAndStaggeredRowsShiftByHalfACell) {
  const json dots = {{"shape", "dots"}, {"cell", {16, 16}}, {"radius", 3}, {"color", {1, 1, 1, 1}}};
  const PictureCanvas plain = draw(32, 32, dots);
  EXPECT_TRUE(same(plain.at(8, 8), Color::white()));
  EXPECT_TRUE(same(plain.at(8, 24), Color::white()));
  EXPECT_TRUE(same(plain.at(0, 0), kBack));
  json staggered = dots;
  staggered["stagger"] = true;
  const PictureCanvas shifted = draw(32, 32, staggered);
  EXPECT_TRUE(same(shifted.at(8, 8), Color::white()));
  // The second row's dots move to the cell edges.
  EXPECT_TRUE(same(shifted.at(8, 24), kBack));
  // The second row's centres move from x = 8 and 24 to 0 and 16. The dot at 0 is cut by the left
  // edge, and its visible half must still be drawn for the tile to close.
  EXPECT_TRUE(same(shifted.at(0, 24), Color::white()));
  EXPECT_TRUE(same(shifted.at(16, 24), Color::white()));
}

TEST(PictureShapes, StripesWithAPeriodLeaveTheFirstColourBetweenThem) {
  const PictureCanvas c = draw(24, 2, {{"shape", "stripes"}, {"width", 2}, {"period", 12},
                                      {"colors", {{0, 0, 1, 1}, {1, 1, 1, 1}}}});
  for (int x = 0; x < 24; ++x) {
    // Columns 0, 1, 12 and 13. With a period the second colour is the stripe and starts at column
    // 0; without one the first colour takes columns 0 and 1.
    const bool stripe = x % 12 < 2;
    EXPECT_TRUE(same(c.at(x, 0), stripe ? Color::white() : Color(0, 0, 1, 1))) << "column " << x;
  }
  // Without a period the two colours take turns, as before.
  const PictureCanvas alt = draw(8, 1, {{"shape", "stripes"}, {"width", 2}, {"colors", {{0, 0, 1, 1}, {1, 1, 1, 1}}}});
  EXPECT_TRUE(same(alt.at(1, 0), Color(0, 0, 1, 1)));
  EXPECT_TRUE(same(alt.at(2, 0), Color::white()));
  EXPECT_TRUE(same(alt.at(5, 0), Color(0, 0, 1, 1)));
}

TEST(PictureShapes, HerringboneFlatPlanksRunAlongAndStandingOnesUp) {
  const Color flat(1, 0, 0, 1), standing(0, 1, 0, 1);
  const PictureCanvas c = draw(64, 64, {{"shape", "herringbone"}, {"length", 32}, {"width", 8},
                                       {"colors", {{1, 0, 0, 1}, {0, 1, 0, 1}}}});
  int flatRun = 0, standingRun = 0;
  // Rows run from the top: the first flat plank covers x 0..32 of the top 8 rows, a standing
  // one runs 32 rows down below its start.
  for (int x = 0; x < 32; ++x) flatRun += same(c.at(x, 4), flat) ? 1 : 0;
  // Starts at 8, just under the flat plank, and ends before 8 + 32 = 40; x = 4 is the middle of
  // the plank's width of 8.
  for (int y = 8; y < 40; ++y) standingRun += same(c.at(4, y), standing) ? 1 : 0;
  EXPECT_EQ(flatRun, 32);
  EXPECT_EQ(standingRun, 32);
}

TEST(PictureShapes, HexOutlinesCoverAThinShareOfThePicture) {
  const PictureCanvas c = draw(60, 52, {{"shape", "hexes"}, {"size", 10}, {"thickness", 1.5}, {"color", {1, 1, 1, 1}}});
  // Pixels more than half red, so faint anti-aliased edges drop out; of 3120 pixels, 313 to 1039
  // may be lit.
  int lit = 0;
  for (int y = 0; y < 52; ++y)
    for (int x = 0; x < 60; ++x) lit += c.at(x, y).r > 0.5f ? 1 : 0;
  // Outlines, not filled cells: between a tenth and a third of the pixels.
  EXPECT_GT(lit, 60 * 52 / 10);
  EXPECT_LT(lit, 60 * 52 / 3);
  // A hexagon's centre is inside, away from every outline.
  EXPECT_LT(c.at(0, 0).r, 0.1f);
}

TEST(PictureShapes, AnUnknownShapeNamesTheOnesThereAre) {
  PictureCanvas c(4, 4, kBack);
  try {
    engine::drawShape(c, {{"shape", "zigzag"}}, "wallpaper");
    // Reached only when drawShape returns without throwing; without it the test would then pass.
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("wallpaper: unknown shape \"zigzag\""), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("herringbone"), std::string::npos);
  }
}

}  // namespace
}  // namespace renovo::test
