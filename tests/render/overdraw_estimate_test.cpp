#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/overdraw_estimate.hpp"
#include "engine/render/surface_variant.hpp"

namespace renovo::test {
namespace {

using engine::DepthPassInputs;
using engine::OverdrawEstimate;

// The identity as the view: x and y are the screen from -1 to 1, every point in front.
TEST(OverdrawEstimate, RectanglesOnScreenAddUpAndTheCoveredShareCountsOverlapsOnce) {
  struct Case {
    const char* what;
    std::vector<Bounds> boxes;
    float coverage, covered;
  } cases[] = {
      {"nothing", {}, 0, 0},
      {"a quarter of the screen", {{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}}, 0.25f, 0.25f},
      // On whole cells of the grid (it counts a cell twice half covered as covered).
      {"the same box twice", {{{0, 0, 0}, {0.5f, 4.0f / 9, 0.5f}}, {{0, 0, 0.2f}, {0.5f, 4.0f / 9, 0.5f}}}, 4.0f / 9, 2.0f / 9},
      {"two side by side", {{{-0.5f, 0, 0}, {0.5f, 0.5f, 0}}, {{0.5f, 0, 0}, {0.5f, 0.5f, 0}}}, 0.5f, 0.5f},
      {"half off the right edge", {{{1, 0, 0}, {0.5f, 0.5f, 0}}}, 0.125f, 0.125f},
      {"wholly off screen", {{{3, 0, 0}, {0.5f, 0.5f, 0}}}, 0, 0},
      {"larger than the screen", {{{0, 0, 0}, {4, 4, 4}}}, 1, 1},
      {"three deep over the whole screen", {{{0, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {2, 2, 0}}, {{0, 0, 0}, {3, 3, 0}}}, 3, 1},
  };
  for (const Case& c : cases) {
    OverdrawEstimate e;
    e.begin(Mat4(1));
    for (const Bounds& b : c.boxes) e.add(b);
    EXPECT_NEAR(e.coverage(), c.coverage, 1e-4f) << c.what;
    EXPECT_NEAR(e.covered(), c.covered, 1e-4f) << c.what;
    EXPECT_NEAR(e.depthComplexity(), c.covered > 0 ? c.coverage / c.covered : 0, 1e-3f) << c.what;
  }
}

TEST(OverdrawEstimate, ANewFrameStartsEmpty) {
  OverdrawEstimate e;
  e.begin(Mat4(1));
  e.add({{0, 0, 0}, {4, 4, 4}});
  e.begin(Mat4(1));
  EXPECT_EQ(e.coverage(), 0);
  EXPECT_EQ(e.covered(), 0);
}

// A GL camera at the origin looking down -z, 90 degrees wide and high.
TEST(OverdrawEstimate, OnlyThePartInFrontOfTheEyeCounts) {
  const Mat4 view = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
  struct Case {
    const char* what;
    Bounds box;
    float coverage;
  } cases[] = {
      {"behind the eye", {{0, 0, 5}, {1, 1, 1}}, 0},
      {"ahead, a quarter of the view wide and high", {{0, 0, -4}, {1, 1, 0}}, 0.0625f},
      // A floor under the eye reaching behind it: from the bottom edge up to the middle.
      {"a floor from behind the eye to far ahead", {{0, -1, -40}, {200, 0, 60}}, 0.5f},
      {"a room around the eye", {{0, 0, 0}, {3, 3, 3}}, 1},
  };
  for (const Case& c : cases) {
    OverdrawEstimate e;
    e.begin(view);
    e.add(c.box);
    EXPECT_NEAR(e.coverage(), c.coverage, 0.01f) << c.what;
  }
}

TEST(DepthPassRule, PicksTheFasterSideOfEveryMeasuredFrame) {
  // What the renderer read of the benchmarks' frames, and which side measured faster.
  struct Case {
    const char* what;
    DepthPassInputs frame;
    bool pays;
  } cases[] = {
      {"2,000 small boxes", {0.3525f, 0.1299f, 24000, 1280 * 720, 3}, false},
      {"the house from the garden", {3.9587f, 1, 10136, 1280 * 720, 4.05f}, true},
      {"the house in the lounge", {4.1521f, 1, 5924, 1280 * 720, 4.08f}, true},
      {"the house in the hall", {4.0392f, 1, 5766, 1280 * 720, 3.80f}, true},
      {"the house in the lounge at half scale", {4.1521f, 1, 5924, 640 * 360, 4.08f}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::depthPassPays(c.frame), c.pays) << c.what;
}

TEST(DepthPassRule, NeverForAFrameWithoutOverlapsOrWithoutPixels) {
  EXPECT_FALSE(engine::depthPassPays({}));
  EXPECT_FALSE(engine::depthPassPays({1, 1, 2, 1280 * 720, 6}));     // one wall over the screen
  EXPECT_FALSE(engine::depthPassPays({4, 1, 100, 0, 6}));           // a view of no size
  EXPECT_TRUE(engine::depthPassPays({4, 1, 100, 1280 * 720, 6}));   // the same four deep
  EXPECT_FALSE(engine::depthPassPays({4, 1, 100, 1280 * 720, 0.5f}));  // shading cheaper than depth
}

TEST(DepthPassRule, APixelCostsMoreForEachStepItAdds) {
  engine::SurfaceVariant v;
  const float plain = engine::shadingCost(v);
  v.textured = true;
  const float pictured = engine::shadingCost(v);
  v.lit = true;
  v.vertexLight = true;
  const float lit = engine::shadingCost(v);
  v.vertexLight = false;
  const float perPixel = engine::shadingCost(v);
  v.specular = true;
  const float glossy = engine::shadingCost(v);
  EXPECT_GE(plain, 1);
  EXPECT_LT(plain, pictured);
  EXPECT_LE(pictured, lit);
  EXPECT_LT(lit, perPixel);
  EXPECT_LT(perPixel, glossy);
}

}  // namespace
}  // namespace renovo::test
