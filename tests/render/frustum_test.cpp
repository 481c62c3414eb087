/*
 * Checks which boxes the camera's view volume lets through, and the world box computed around a
 * transformed local box. The volume is six planes' worth of space taken from projection times
 * view, so its tests place a camera and ask about boxes given as centre and half size. The world
 * box is compared with one found the long way, from eight transformed corners.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/frustum.hpp"
#include "platform/camera.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

using engine::Frustum;

// A camera at the origin looking along +z: 60 degrees high, 16:9, from 0.3 to 100 m.
class ViewVolume : public ContentWorldTest {
 protected:
  void SetUp() override {
    ContentWorldTest::SetUp();
    cam = make("Camera")->addComponent<Camera>();
    cam->farClipPlane = 100;
  }
  // Built anew from the camera's present pose at each call, so a test that moves the camera must
  // call it again; a Frustum kept from before would still describe the old view.
  Frustum frustum() const {
    return Frustum::fromViewProjection(cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix());
  }
  Camera* cam = nullptr;
};

// The box around the eye has all eight corners outside the view, since at z = 50 the view reaches
// only 28.9 m up, so looking for a corner inside would wrongly reject it. The box crossing the
// right edge starts at x = 9.8, inside the 10.26 m reached at z = 10.
TEST_F(ViewVolume, BoxesInsideTheViewOrCrossingItsEdgePassAndBoxesWhollyOutsideDoNot) {
  // At 10 m the view reaches 5.77 m up and down and 10.26 m to each side.
  struct Case {
    const char* what;
    Vec3 centre;
    Vec3 extents;
    bool seen;
  } cases[] = {
      {"ahead", {0, 0, 10}, {0.5f, 0.5f, 0.5f}, true},
      {"behind the eye", {0, 0, -10}, {0.5f, 0.5f, 0.5f}, false},
      {"nearer than the near plane", {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
      {"past the far plane", {0, 0, 120}, {1, 1, 1}, false},
      {"across the far plane", {0, 0, 100}, {1, 1, 1}, true},
      {"far to the left", {-14, 0, 10}, {1, 1, 1}, false},
      {"far to the right", {14, 0, 10}, {1, 1, 1}, false},
      {"crossing the right edge", {10.8f, 0, 10}, {1, 1, 1}, true},
      {"above", {0, 8, 10}, {1, 1, 1}, false},
      {"below", {0, -8, 10}, {1, 1, 1}, false},
      {"crossing the bottom edge", {0, -6.5f, 10}, {1, 1, 1}, true},
      {"around the eye", {0, 0, 0}, {50, 50, 50}, true},
      {"a wall beside the eye reaching ahead", {-3, 0, 20}, {0.1f, 3, 20}, true},
  };
  const Frustum f = frustum();
  for (const Case& c : cases) EXPECT_EQ(f.intersects({c.centre, c.extents}), c.seen) << c.what;
}

TEST_F(ViewVolume, TheVolumeFollowsTheCameraAsItTurnsAndMoves) {
  const Bounds ahead{{0, 0, 10}, {0.5f, 0.5f, 0.5f}};
  const Bounds right{{10, 0, 0}, {0.5f, 0.5f, 0.5f}};
  EXPECT_TRUE(frustum().intersects(ahead));
  EXPECT_FALSE(frustum().intersects(right));
  cam->transform().setLocalEulerAngles({0, 90, 0});  // now looking along +x
  EXPECT_FALSE(frustum().intersects(ahead));
  EXPECT_TRUE(frustum().intersects(right));
  // The box ends at x = 10.5 and the eye is now at x = 20 still looking along +x, so the box lies
  // behind it.
  cam->transform().setPosition({20, 0, 0});  // and past the box
  EXPECT_FALSE(frustum().intersects(right));
}

TEST(WorldBounds, TheBoxAroundAMovedBoxHoldsEveryMovedCornerAndNoMore) {
  // The centre is off the origin, so turning or scaling must move the centre as well as change the
  // extents.
  const Bounds local{{0.5f, 0, -1}, {1, 2, 0.5f}};
  struct Case {
    const char* what;
    Mat4 model;
  } cases[] = {
      {"unmoved", Mat4(1)},
      {"moved", glm::translate(Mat4(1), Vec3(3, -2, 7))},
      {"scaled", glm::scale(Mat4(1), Vec3(2, 0.5f, 3))},
      {"turned 45 degrees about y", glm::rotate(Mat4(1), glm::radians(45.0f), Vec3(0, 1, 0))},
      {"mirrored, turned and moved",
       glm::translate(Mat4(1), Vec3(1, 2, 3)) * glm::rotate(Mat4(1), glm::radians(30.0f), Vec3(1, 1, 0)) *
           glm::scale(Mat4(1), Vec3(-1, 2, 1))},
  };
  for (const Case& c : cases) {
    const Bounds w = engine::worldBounds(local, c.model);
    // Starting inside out makes the first corner replace both limits.
    Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
      // The low three bits of i pick the side on x, y and z. For i = 5 that is +, -, +, giving the
      // corner (1.5, -2, -0.5).
      const Vec3 corner = local.center + local.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      const Vec3 p = Vec3(c.model * Vec4(corner, 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    for (int k = 0; k < 3; ++k) {
      // Compared from both sides, so a box too large fails like one too small. The mirrored case
      // would show extents that took on the sign of a negative scale.
      EXPECT_NEAR(w.min()[k], lo[k], 1e-4f) << c.what << " axis " << k;
      EXPECT_NEAR(w.max()[k], hi[k], 1e-4f) << c.what << " axis " << k;
    }
  }
}

}  // namespace
}  // namespace renovo::test
