/*
 * Checks two calculations behind a model's picture: where the camera stands so that a box fills
 * the frame, and how a larger drawing is shrunk to a picture with alpha. The framing test puts a
 * real Camera at the place frameBounds returns and projects the box's eight corners through it.
 * The shrink test needs no world: it feeds in hand-made pixels and compares bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/camera.hpp"
#include "platform/transform.hpp"
#include "support/world_fixture.hpp"
#include "tools/model_view.hpp"

namespace renovo::test {
namespace {

using modelpictures::frameBounds;
using modelpictures::shrinkOverBackground;

// The engine's own camera maths judge where the framed corners land.
class ModelFraming : public WorldTest {};

TEST_F(ModelFraming, EveryShapeIsWhollySeenCentredAndAsLargeAsThePictureAllows) {
  struct Case {
    const char* what;
    Bounds box;
  } cases[] = {
      {"a sofa", {{0, 0.4f, 0}, {0.9f, 0.4f, 0.4f}}},
      {"a flat rug", {{0, 0.01f, 0}, {1, 0.01f, 0.7f}}},
      {"a tall thin lamp", {{0, 0.8f, 0}, {0.15f, 0.8f, 0.15f}}},
      {"a picture flat on a wall", {{0, 1.2f, 0}, {0.4f, 0.3f, 0}}},
      {"far from the origin", {{40, -3, -25}, {0.5f, 0.2f, 0.3f}}},
  };
  const Vec3 view{28, -35, 0};
  const float fill = 0.9f;
  // The same field of view goes to frameBounds and into the projection; if the two differed, the
  // measured fill would be off.
  Camera* cam = make("Camera")->addComponent<Camera>();
  cam->fieldOfView = 28;
  for (const Case& c : cases) {
    const auto place = frameBounds(c.box, view, cam->fieldOfView, fill);
    cam->transform().setPositionAndRotation(place.position, place.rotation);
    const Mat4 viewProj = cam->projectionMatrix(1) * cam->viewMatrix();
    Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
      // The three bits of i pick the signs: i = 5 is +x, -y, +z.
      const Vec3 corner = c.box.center + c.box.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      const Vec4 clip = viewProj * Vec4(corner, 1);
      ASSERT_GT(clip.w, 0) << c.what << ": a corner behind the camera";
      // After the divide by w the picture spans -1 to 1 on both axes, so a fill of 0.9 keeps
      // corners within -0.9 to 0.9. The check on w comes first because a corner behind the camera
      // would be mirrored into view.
      const Vec2 p(clip.x / clip.w, clip.y / clip.w);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    EXPECT_GE(lo.x, -fill - 1e-3f) << c.what;
    EXPECT_GE(lo.y, -fill - 1e-3f) << c.what;
    EXPECT_LE(hi.x, fill + 1e-3f) << c.what;
    EXPECT_LE(hi.y, fill + 1e-3f) << c.what;
    EXPECT_NEAR((lo.x + hi.x) / 2, 0, 0.01f) << c.what;
    EXPECT_NEAR((lo.y + hi.y) / 2, 0, 0.01f) << c.what;
    // The longer side has to reach the fill: a span from -0.9 to 0.9 halves to 0.9, and 0.88 or
    // less fails.
    EXPECT_GT(std::max(hi.x - lo.x, hi.y - lo.y) / 2, fill - 0.02f) << c.what << ": smaller than it could be";
    // Seen from the front (-z), its right (+x) and above, as the view says.
    const Vec3 from = place.position - c.box.center;
    EXPECT_LT(from.z, 0) << c.what;
    EXPECT_GT(from.x, 0) << c.what;
    EXPECT_GT(from.y, 0) << c.what;
  }
}

TEST(ModelPictureShrink, EachPixelAveragesWhatIsNotBackgroundAndIsAsOpaqueAsItsShare) {
  const std::array<std::uint8_t, 3> bg = {61, 69, 87};
  auto px = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) { return std::array<std::uint8_t, 4>{r, g, b, 255}; };
  // Drawn at 2x: a 3 x 1 picture from 6 x 2 pixels, block by block.
  const std::array<std::uint8_t, 4> drawn[2][6] = {
      {px(61, 69, 87), px(61, 69, 87), px(200, 100, 0), px(61, 69, 87), px(10, 20, 30), px(30, 40, 50)},
      {px(61, 69, 87), px(61, 69, 87), px(61, 69, 87), px(61, 69, 87), px(20, 30, 40), px(40, 50, 61)},
  };
  std::vector<std::uint8_t> in;
  for (const auto& row : drawn)
    for (const auto& p : row) in.insert(in.end(), p.begin(), p.end());
  const auto out = shrinkOverBackground(in, 3, 1, 2, bg);
  ASSERT_EQ(out.size(), 12u);
  struct Expect {
    const char* what;
    std::array<std::uint8_t, 4> rgba;
  } expected[] = {
      {"only background: clear", {0, 0, 0, 0}},
      {"one of four drawn: its colour, a quarter opaque", {200, 100, 0, 64}},
      {"all four drawn: their mean, opaque", {25, 35, 45, 255}},
  };
  // The second block has 1 of 4 pixels drawn, and 255 / 4 = 63.75 rounds to 64. The third block's
  // blue is (30 + 50 + 40 + 61) / 4 = 45.25, which rounds to 45.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[i * 4 + k], expected[i].rgba[k]) << expected[i].what << ", channel " << k;
  // A drawing of the wrong size gives a clear picture rather than reading past it.
  const auto wrong = shrinkOverBackground(std::vector<std::uint8_t>(8, 255), 3, 1, 2, bg);
  // The input holds 8 bytes where 6 x 2 pixels need 48; the output still has its full 12.
  EXPECT_EQ(wrong, std::vector<std::uint8_t>(12, 0));
}

}  // namespace
}  // namespace renovo::test
