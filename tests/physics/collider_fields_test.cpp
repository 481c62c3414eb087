/*
 * Checks that collider settings survive their routes into a component, through scene text, field
 * tables, setters and copying, and that the world bounds follow the shape. Scene text is read into
 * a separate scene, wrapped as a template and instantiated, so that route tests reading and
 * copying together. Raycasts and the collider count show whether physics has taken a change in,
 * and the captured log shows which values were refused or replaced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/scene_file.hpp"
#include "physics/physics_fixture.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"

namespace renovo::test {
namespace {

using Strings = std::vector<std::string>;

class ColliderFields : public PhysicsTest {
 protected:
  // Builds the objects of `text` as a template and places a copy in the scene.
  GameObject* place(const std::string& text) {
    // Reading into a scene of its own keeps the originals apart from the copy. The template takes
    // that scene over and ends with this call, so the returned object must not depend on it.
    auto storage = std::make_unique<Scene>("storage", -1);
    engine::readSceneText(text, "test", *storage, world->resources());
    Template tmpl(std::move(storage));
    return instantiate(tmpl);
  }
};

TEST_F(ColliderFields, SceneFilesSetEveryColliderField) {
  GameObject* room = place(R"({"objects": [{"name": "Room", "layer": 5, "position": [0, 0, 10], "components": [
      {"class": "BoxCollider", "fields": {"size": [2, 3, 4], "center": [0, 1, 0], "isTrigger": true}},
      {"class": "SphereCollider", "enabled": false, "fields": {"radius": 0.25}},
      {"class": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.5, "direction": 2}},
      {"class": "CompoundCollider", "fields": {"centers": [[0, 0, 0], [1, 0, 0]], "sizes": [[1, 1, 1], [1, 2, 1]]}},
      {"class": "KinematicBody"},
      {"class": "CharacterController", "fields": {"radius": 0.4, "height": 1.8, "stepOffset": 0.25,
                                                 "slopeLimit": 50, "skinWidth": 0.03, "center": [0, 0.9, 0]}}
    ]}]})");
  auto* box = room->getComponent<BoxCollider>();
  EXPECT_EQ(box->size(), Vec3(2, 3, 4));
  EXPECT_EQ(box->center(), Vec3(0, 1, 0));
  EXPECT_TRUE(box->isTrigger());
  auto* sphere = room->getComponent<SphereCollider>();
  EXPECT_FLOAT_EQ(sphere->radius(), 0.25f);
  EXPECT_FALSE(sphere->enabled());
  auto* capsule = room->getComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(capsule->radius(), 0.3f);
  EXPECT_FLOAT_EQ(capsule->height(), 1.5f);
  EXPECT_EQ(capsule->direction(), 2);
  auto* compound = room->getComponent<CompoundCollider>();
  ASSERT_EQ(compound->boxes().size(), 2u);
  EXPECT_EQ(compound->boxes()[1].center, Vec3(1, 0, 0));
  EXPECT_EQ(compound->boxes()[1].size, Vec3(1, 2, 1));
  EXPECT_NE(room->getComponent<KinematicBody>(), nullptr);
  auto* cc = room->getComponent<CharacterController>();
  EXPECT_FLOAT_EQ(cc->radius(), 0.4f);
  EXPECT_FLOAT_EQ(cc->height(), 1.8f);
  EXPECT_FLOAT_EQ(cc->stepOffset(), 0.25f);
  EXPECT_FLOAT_EQ(cc->slopeLimit(), 50);
  EXPECT_FLOAT_EQ(cc->skinWidth(), 0.03f);
  EXPECT_EQ(cc->center(), Vec3(0, 0.9f, 0));

  // The ray runs through (0, 0, 10), the centre of the sphere, so it would be hit if it were
  // enabled.
  for (const RaycastHit& h : Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100))
    EXPECT_NE(h.collider.get(), sphere) << "the disabled sphere stays out";
  // At y = 2 the ray meets just the box, which reaches up to 1 + 3 / 2 = 2.5; the controller ends
  // at 1.8. The mask shows that layer 5 came through, and the near face lies at 10 - 4 / 2 = 8.
  EXPECT_EQ(nearest({0, 2, 0}, {0, 0, 1}, 100, LayerMask{1u << 5}), "Room(Clone)");
  EXPECT_FLOAT_EQ(hit.distance, 8) << "the box's centre and size from the file";
  EXPECT_TRUE(Log::captured().empty());
}

TEST_F(ColliderFields, TheTablesReadBackAndACopyKeepsTheValues) {
  BoxCollider* b = box("crate", {0, 0, 0}, {1, 2, 3});
  b->setTrigger(true);
  b->setEnabled(false);
  const ClassInfo& cls = b->classInfo();
  EXPECT_EQ(*cls.field("size")->get(*b).as<Vec3>(), Vec3(1, 2, 3));
  EXPECT_EQ(*cls.field("isTrigger")->get(*b).as<bool>(), true);
  EXPECT_EQ(*cls.field("enabled")->get(*b).as<bool>(), false);
  // Writing the field must act like setEnabled and register the collider, not merely change a
  // stored flag.
  ASSERT_TRUE(cls.field("enabled")->set(*b, Value(true)));
  EXPECT_TRUE(b->enabled());
  EXPECT_EQ(physics->colliderCount(), 1u) << "enabling through the table registers the collider";

  GameObject* copy = instantiate(b->gameObject());
  auto* c = copy->getComponent<BoxCollider>();
  EXPECT_EQ(c->size(), Vec3(1, 2, 3));
  EXPECT_TRUE(c->isTrigger());
  EXPECT_EQ(physics->colliderCount(), 2u);
}

TEST_F(ColliderFields, BadValuesAreReportedAndNeverBreakTheShape) {
  GameObject* o = make("odd");
  auto* b = o->addComponent<BoxCollider>();
  // A negative size is replaced by its magnitude, while the direction and radius below are refused
  // and keep their former values.
  b->setSize({-2, 1, 1});
  auto* c = o->addComponent<CapsuleCollider>();
  c->setDirection(5);
  c->setRadius(std::nanf(""));
  auto* compound = o->addComponent<CompoundCollider>();
  // Centres and sizes arrive in separate calls, so their counts differ in between. The expected
  // log has no line for 2 centres with 0 sizes, only one for the final mismatch, and the shorter
  // list decides how many boxes there are.
  compound->setCenters({{0, 0, 0}, {0, 0, 1}});
  compound->setSizes({{1, 1, 1}});
  EXPECT_EQ(b->size(), Vec3(2, 1, 1));
  EXPECT_EQ(c->direction(), 1);
  EXPECT_FLOAT_EQ(c->radius(), 0.5f);
  EXPECT_EQ(compound->boxes().size(), 1u);
  physics->sync();
  EXPECT_EQ(Log::captured(), (Strings{"odd (BoxCollider): size -2 1 1 is negative; using 2 1 1",
                                      "odd (CapsuleCollider): direction must be 0 (x), 1 (y) or 2 (z), not 5",
                                      "odd (CapsuleCollider): radius must be a number, not NaN",
                                      "odd (CompoundCollider): 2 centers but 1 sizes; using 1 boxes"}));
}

TEST_F(ColliderFields, BoundsAreTheWorldBoxOfTheShape) {
  struct Case {
    const char* name;
    std::function<Collider*(GameObject&)> build;
    Bounds expected;
  };
  const std::vector<Case> cases = {
      {"box turned a quarter",
       [](GameObject& o) {
         // The quarter turn about y carries the local centre z = 1 to x = 1 and swaps the x and z
         // sizes, so the half extents become 2, 0.5 and 1.
         o.transform().setEulerAngles({0, 90, 0});
         auto* c = o.addComponent<BoxCollider>();
         c->setSize({2, 1, 4});
         c->setCenter({0, 0, 1});
         return c;
       },
       {{1, 2, 3}, {2, 0.5f, 1}}},
      {"scaled sphere",
       [](GameObject& o) {
         // A sphere stays round under uneven scale: the largest factor, 2, times the radius 0.5
         // gives 1 on all axes.
         o.transform().setLocalScale({1, 2, 1});
         return o.addComponent<SphereCollider>();
       },
       {{0, 2, 3}, {1, 1, 1}}},
      {"capsule along x",
       [](GameObject& o) {
         // The height includes the round ends, so the half extent along x is 3 / 2 = 1.5 and the
         // radius stays 0.5 across.
         auto* c = o.addComponent<CapsuleCollider>();
         c->setDirection(0);
         c->setHeight(3);
         return c;
       },
       {{0, 2, 3}, {1.5f, 0.5f, 0.5f}}},
      {"compound",
       [](GameObject& o) {
         // Together the boxes span x from -1.5 to 2.5, hence centre 0.5 and half extent 2; the
         // taller one sets y to 1.5.
         auto* c = o.addComponent<CompoundCollider>();
         c->addBox({-1, 0, 0}, {1, 1, 1});
         c->addBox({2, 0, 0}, {1, 3, 1});
         return c;
       },
       {{0.5f, 2, 3}, {2, 1.5f, 0.5f}}},
      {"character controller stays upright",
       [](GameObject& o) {
         // A quarter turn about x would lay an ordinary capsule down; here the half extent of 1
         // must stay on y.
         o.transform().setEulerAngles({90, 0, 0});
         return o.addComponent<CharacterController>();
       },
       {{0, 2, 3}, {0.5f, 1, 0.5f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = make(c.name);
    o->transform().setPosition({0, 2, 3});
    // Bounds are asked for right after building, with no sync or frame between, so they must
    // reflect the current transform.
    const Bounds b = c.build(*o)->bounds();
    EXPECT_NEAR(glm::distance(b.center, c.expected.center), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(b.extents, c.expected.extents), 0, 1e-5f);
  }
}

TEST_F(ColliderFields, BoundsContainAndIntersect) {
  // The second triple is half extents, not a size, which is why size() gives 2. Points on a face
  // count as inside.
  const Bounds a{{0, 0, 0}, {1, 1, 1}};
  EXPECT_EQ(a.min(), Vec3(-1));
  EXPECT_EQ(a.max(), Vec3(1));
  EXPECT_EQ(a.size(), Vec3(2));
  EXPECT_TRUE(a.contains({1, 0, -1}));
  EXPECT_FALSE(a.contains({1.01f, 0, 0}));
  EXPECT_TRUE(a.intersects({{2, 0, 0}, {1, 1, 1}})) << "touching counts";
  EXPECT_FALSE(a.intersects({{2.1f, 0, 0}, {1, 1, 1}}));
  EXPECT_FALSE(a.intersects({{0, 0, 3}, {1, 1, 1}}));
  EXPECT_EQ(Bounds::fromMinMax({0, 0, 0}, {2, 4, 6}), (Bounds{{1, 2, 3}, {1, 2, 3}}));
}

}  // namespace
}  // namespace renovo::test
