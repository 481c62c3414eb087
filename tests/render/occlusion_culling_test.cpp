// Hiding what nearer large boxes cover: walls in front, walls with holes, the near plane,
// boxes partly seen, and against rays cast through random scenes.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/render/frustum.hpp"
#include "engine/render/occlusion_culling.hpp"
#include "platform/camera.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

using engine::OcclusionCulling;

Mat4 placed(const Vec3& centre, const Vec3& size, float yawDegrees = 0) {
  return glm::translate(Mat4(1), centre) * glm::rotate(Mat4(1), glm::radians(yawDegrees), Vec3(0, 1, 0)) *
         glm::scale(Mat4(1), size);
}

// A camera at the origin looking along +z: 60 degrees high, 16:9, from 0.3 to 100 m.
class Occlusion : public ContentWorldTest {
 protected:
  void SetUp() override {
    ContentWorldTest::SetUp();
    cam = make("Camera")->addComponent<Camera>();
    cam->farClipPlane = 100;
  }
  Mat4 viewProj() const { return cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix(); }
  // Draws the given boxes (unit boxes moved by the matrices) as occluders.
  void draw(const std::vector<Mat4>& walls) {
    culling.begin(viewProj(), cam->transform().position());
    for (const Mat4& m : walls) culling.offer(box, m, engine::worldBounds(box->bounds(), m));
    culling.rasterize();
  }
  bool hidden(const Vec3& centre, const Vec3& extents) const { return culling.hidden({centre, extents}); }

  Camera* cam = nullptr;
  std::shared_ptr<Mesh> box = Mesh::primitive("box");
  OcclusionCulling culling;
};

TEST_F(Occlusion, AWallHidesWhatIsWhollyBehindItAndNothingElse) {
  // 4 m wide, 3 high, 0.2 thick, its near face at z = 4.9.
  draw({placed({0, 0, 5}, {4, 3, 0.2f})});
  ASSERT_EQ(culling.occluders(), 1u);
  struct Case {
    const char* what;
    Vec3 centre, extents;
    bool hidden;
  } cases[] = {
      {"a box behind the middle", {0, 0, 8}, {0.5f, 0.5f, 0.5f}, true},
      {"a box touching the wall's back", {0, 0, 5.6f}, {0.5f, 0.5f, 0.5f}, true},
      {"a box far behind, still within the wall's outline", {1, 0.5f, 30}, {1, 1, 1}, true},
      {"a box poking through the wall's face", {0, 0, 5}, {0.5f, 0.5f, 0.5f}, false},
      {"a box in front of the wall", {0, 0, 3}, {0.5f, 0.5f, 0.5f}, false},
      {"a box partly beside it", {3.5f, 0, 8}, {0.5f, 0.5f, 0.5f}, false},
      {"a box peeking over its top", {0, 2.3f, 8}, {0.5f, 0.5f, 0.5f}, false},
      {"a box behind, wider than the wall's outline", {0, 0, 8}, {4, 0.5f, 0.5f}, false},
      {"a box reaching past the near plane", {0, 0, 3}, {0.5f, 0.5f, 3}, false},
      {"a box round the eye", {0, 0, 0}, {1, 1, 1}, false},
      {"a box behind the eye", {0, 0, -8}, {0.5f, 0.5f, 0.5f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(hidden(c.centre, c.extents), c.hidden) << c.what;
}

TEST_F(Occlusion, AHoleInAWallShowsWhatLiesBehindIt) {
  // A wall 6 m wide and 3 high at z = 4, cut round a door 1 m wide and 2 high in its middle:
  // two sides and the lintel, as the house is built.
  const std::vector<Mat4> pieces = {placed({-1.75f, 0, 4}, {2.5f, 3, 0.2f}), placed({1.75f, 0, 4}, {2.5f, 3, 0.2f}),
                                    placed({0, 1.25f, 4}, {1, 0.5f, 0.2f})};
  draw(pieces);
  ASSERT_EQ(culling.occluders(), 3u);
  EXPECT_FALSE(hidden({0, -0.5f, 8}, {0.3f, 0.3f, 0.3f})) << "behind the door";
  EXPECT_FALSE(hidden({0, 0, 8}, {1.5f, 0.3f, 0.3f})) << "wider than the door, seen through it";
  EXPECT_TRUE(hidden({-2, 0, 8}, {0.3f, 0.3f, 0.3f})) << "behind a side";
  EXPECT_TRUE(hidden({0, 2.5f, 8}, {0.3f, 0.1f, 0.3f})) << "behind the lintel";

  // The same wall as one mesh: its bounds cover the hole, so it hides nothing.
  auto wall = std::make_shared<Mesh>();
  wall->append(*box, {-1.75f, 0, 0}, {2.5f, 3, 0.2f}, Quat(1, 0, 0, 0), 0);
  wall->append(*box, {1.75f, 0, 0}, {2.5f, 3, 0.2f}, Quat(1, 0, 0, 0), 0);
  wall->append(*box, {0, 1.25f, 0}, {1, 0.5f, 0.2f}, Quat(1, 0, 0, 0), 0);
  const Mat4 at = glm::translate(Mat4(1), Vec3(0, 0, 4));
  culling.begin(viewProj(), Vec3(0));
  culling.offer(wall, at, engine::worldBounds(wall->bounds(), at));
  culling.rasterize();
  EXPECT_EQ(culling.occluders(), 0u);
  EXPECT_FALSE(hidden({0, -0.5f, 8}, {0.3f, 0.3f, 0.3f})) << "behind the door of the one mesh";
  EXPECT_FALSE(hidden({-2, 0, 8}, {0.3f, 0.3f, 0.3f})) << "behind a side of the one mesh";
}

TEST_F(Occlusion, AWallCutByTheNearPlaneHidesOnlyWhereItsFaceShows) {
  // Its near face at z = 0.1 lies before the near plane (0.3): the rasterizer cuts it away
  // and, its back turned, the wall does not show at all.
  draw({placed({0, 0, 0.35f}, {20, 20, 0.5f})});
  EXPECT_FALSE(hidden({0, 0, 8}, {0.5f, 0.5f, 0.5f})) << "straight ahead, through the cut";
  // A long wall on the right from behind the eye to far ahead, its face to the eye: where
  // that face lies past the near plane, it hides what is behind it.
  draw({placed({1, 0, 10}, {0.2f, 6, 24})});
  EXPECT_TRUE(hidden({2.5f, 0, 12}, {0.3f, 0.3f, 0.3f})) << "behind the far part";
  EXPECT_FALSE(hidden({0.5f, 0, 12}, {0.3f, 0.3f, 0.3f})) << "in front of it";
  // An eye inside the box sees none of its faces.
  draw({placed({0, 0, 0}, {3, 3, 3})});
  EXPECT_EQ(culling.occluders(), 0u);
  EXPECT_FALSE(hidden({0, 0, 8}, {0.5f, 0.5f, 0.5f}));
}

TEST_F(Occlusion, OnlySmallBoxesMirroredOnesOrNoneMeanNothingIsHidden) {
  draw({});
  EXPECT_FALSE(hidden({0, 0, 8}, {0.5f, 0.5f, 0.5f})) << "no occluders";
  draw({placed({0, 0, 40}, {1, 1, 0.2f})});
  EXPECT_EQ(culling.occluders(), 0u) << "a small far box";
  EXPECT_FALSE(hidden({0, 0, 60}, {0.1f, 0.1f, 0.1f}));
  // Mirrored, its outward faces are the ones the rasterizer culls.
  draw({placed({0, 0, 5}, {-4, 3, 0.2f})});
  EXPECT_EQ(culling.occluders(), 0u) << "mirrored";
  EXPECT_FALSE(hidden({0, 0, 8}, {0.5f, 0.5f, 0.5f}));
}

TEST(OcclusionShapes, OnlyClosedBoxesFacingOutStandForOccluders) {
  auto box = Mesh::primitive("box");
  auto withoutLast = std::make_shared<Mesh>(*box);
  withoutLast->indices.resize(withoutLast->indices.size() - 3);
  withoutLast->subMeshes = {{0, static_cast<std::uint32_t>(withoutLast->indices.size())}};
  withoutLast->changed();
  auto turnedIn = std::make_shared<Mesh>(*box);
  std::swap(turnedIn->indices[0], turnedIn->indices[1]);
  auto twoBoxes = std::make_shared<Mesh>();
  twoBoxes->append(*box, {0, 0, 0}, {1, 1, 1}, Quat(1, 0, 0, 0), 0);
  twoBoxes->append(*box, {0, 1, 0}, {0.5f, 1, 0.5f}, Quat(1, 0, 0, 0), 0);
  auto flat = std::make_shared<Mesh>(*box);
  for (auto& v : flat->vertices) v.position.y = 0;
  flat->changed();
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    bool box;
  } cases[] = {
      {"the box primitive", box, true},
      {"a box cut into cells", Mesh::cellBox(3, 2, 5), true},
      {"cells with some faces whole", Mesh::cellBox(4, 3, 2, {true, false, true, false, false, true}), true},
      {"a box missing a triangle", withoutLast, false},
      {"a box with a triangle turned inwards", turnedIn, false},
      {"two boxes as one mesh", twoBoxes, false},
      {"a box pressed flat", flat, false},
      {"a plane", Mesh::primitive("plane"), false},
      {"a cylinder", Mesh::primitive("cylinder"), false},
      {"a pyramid from a box", Mesh::tapered(*box, 0.5f), false},
  };
  for (const Case& c : cases) EXPECT_EQ(OcclusionCulling::boxShaped(*c.mesh), c.box) << c.what;
}

// Where the entering ray meets a turned box (unit box moved by `model`), as a distance along
// the ray; negative when it misses or only starts inside.
float entry(const Mat4& model, const Vec3& from, const Vec3& dir) {
  const Mat4 inv = glm::inverse(model);
  const Vec3 o = Vec3(inv * Vec4(from, 1)), d = Vec3(inv * Vec4(dir, 0));
  float t0 = -1e30f, t1 = 1e30f;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(d[a]) < 1e-12f) {
      if (o[a] < -0.5f || o[a] > 0.5f) return -1;
      continue;
    }
    float ta = (-0.5f - o[a]) / d[a], tb = (0.5f - o[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  return t0 <= t1 && t0 > 0 ? t0 : -1;
}

TEST_F(Occlusion, WhatItHidesNoRayReachesInRandomRooms) {
  // Walls turned every way, some round and behind the eye, and boxes among them: every point
  // of a hidden box that lies on the screen must be behind some wall's face past the near plane.
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> u(0, 1);
  const float nearPlane = cam->nearClipPlane;
  int hiddenBoxes = 0, seenBoxes = 0;
  for (int scene = 0; scene < 60; ++scene) {
    std::vector<Mat4> walls;
    for (int i = 0; i < 6; ++i)
      walls.push_back(placed({u(rng) * 12 - 6, u(rng) * 4 - 2, u(rng) * 14 - 2},
                             {0.1f + u(rng) * 6, 0.1f + u(rng) * 4, 0.1f + u(rng) * 0.5f}, u(rng) * 360));
    draw(walls);
    const Mat4 vp = viewProj();
    const engine::Frustum view = engine::Frustum::fromViewProjection(vp);
    for (int k = 0; k < 40; ++k) {
      const Bounds b{{u(rng) * 16 - 8, u(rng) * 6 - 3, u(rng) * 20}, Vec3(0.05f) + Vec3(u(rng), u(rng), u(rng)) * 0.8f};
      if (!view.intersects(b) || !culling.hidden(b)) {
        ++seenBoxes;
        continue;
      }
      ++hiddenBoxes;
      for (int s = 0; s < 400; ++s) {
        const Vec3 p = b.center + (Vec3(u(rng), u(rng), u(rng)) * 2.0f - 1.0f) * b.extents;
        const Vec4 c = vp * Vec4(p, 1);
        if (c.w <= 0 || std::abs(c.x) > c.w || std::abs(c.y) > c.w || c.z < -c.w || c.z > c.w) continue;
        const float dist = glm::length(p);
        const Vec3 dir = p / dist;
        bool blocked = false;
        for (const Mat4& w : walls) {
          const float t = entry(w, Vec3(0), dir);
          // Past the near plane (its depth along the view axis) and before the point.
          blocked = blocked || (t > 0 && t * dir.z >= nearPlane && t < dist);
        }
        ASSERT_TRUE(blocked) << "scene " << scene << ": a point of a hidden box shows at " << p.x << " " << p.y << " "
                             << p.z;
      }
    }
  }
  // The check above means something only when boxes were hidden, and others were not.
  EXPECT_GT(hiddenBoxes, 50);
  EXPECT_GT(seenBoxes, 50);
}

}  // namespace
}  // namespace renovo::test
