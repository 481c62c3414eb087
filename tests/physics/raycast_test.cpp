/*
 * Checks ray casts against a running physics world, comparing hits, distances, normals and logged
 * lines with values worked out by hand. Tests place shapes, often through the fixture's box and
 * trigger, then call cast or nearest, which go through Physics::raycast and leave their result in
 * the shared hit. Each cast resets hit, so it must be read before the next one. Several tests
 * change a collider and cast again with no frame in between, so the query itself has to see the
 * change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/hit_query.hpp"
#include "physics/physics_fixture.hpp"
#include "platform/log.hpp"
#include "platform/text.hpp"

namespace renovo::test {
namespace {

using Strings = std::vector<std::string>;

class Raycast : public PhysicsTest {};

constexpr Vec3 kForward(0, 0, 1);

TEST_F(Raycast, TheNearestOfSeveralHitsWinsWhateverTheOrderTheyWereMadeIn) {
  box("far", {0, 0, 15}, Vec3(1));
  box("near", {0, 0, 5}, Vec3(1));
  box("middle", {0, 0, 10}, Vec3(1));
  ASSERT_TRUE(cast({0, 0, 0}, kForward));
  EXPECT_EQ(hit.object()->name(), "near");
  // The unit box at z = 5 reaches from 4.5 to 5.5, so the ray meets it half a unit before its
  // centre.
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  EXPECT_EQ(hit.point, Vec3(0, 0, 4.5f));
  EXPECT_EQ(hit.normal, Vec3(0, 0, -1)) << "a face along an axis reads as that axis exactly";
  EXPECT_EQ(hit.collider.get(), hit.object()->getComponent<Collider>());

  EXPECT_FALSE(cast({0, 0, 0}, kForward, 4.4f)) << "the ray ends before the first face";
  EXPECT_TRUE(cast({0, 0, 0}, kForward * 7.0f, 4.6f)) << "a direction of any length counts as its unit";
}

TEST_F(Raycast, AllHitsComeNearestFirst) {
  box("far", {0, 0, 15}, Vec3(1));
  box("near", {0, 0, 5}, Vec3(1));
  // Covers x from 2.5 to 3.5, clear of the ray at x = 0, so two hits are expected from three
  // boxes.
  box("aside", {3, 0, 10}, Vec3(1));
  auto all = Physics::raycastAll({0, 0, 0}, kForward, 100);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].object()->name(), "near");
  EXPECT_FLOAT_EQ(all[0].distance, 4.5f);
  EXPECT_EQ(all[1].object()->name(), "far");
  EXPECT_FLOAT_EQ(all[1].distance, 14.5f);
}

TEST_F(Raycast, ALayerOutsideTheMaskIsPassedThrough) {
  box("glass", {0, 0, 5}, Vec3(1), 8);
  box("wall", {0, 0, 10}, Vec3(1), 0);
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "glass");
  // The mask has one bit per layer. without(8) clears bit 8 and keeps the rest, so the glass drops
  // out here and counts again below once it is on layer 3.
  EXPECT_EQ(nearest({0, 0, 0}, kForward, 100, without(8)), "wall");
  EXPECT_EQ(nearest({0, 0, 0}, kForward, 100, LayerMask{1u << 8}), "glass");
  EXPECT_EQ(nearest({0, 0, 0}, kForward, 100, LayerMask{0}), "none");

  GameObject::find("glass")->setLayer(3);
  EXPECT_EQ(nearest({0, 0, 0}, kForward, 100, without(8)), "glass") << "a layer changed at run time counts at once";
}

TEST_F(Raycast, ATriggerVolumeIsHitOnlyWhenTriggersCount) {
  trigger("zone", {0, 0, 5}, Vec3(1));
  box("wall", {0, 0, 10}, Vec3(1));
  EXPECT_EQ(nearest({0, 0, 0}, kForward, 100, {}, true), "zone");
  EXPECT_EQ(nearest({0, 0, 0}, kForward, 100, {}, false), "wall");
}

TEST_F(Raycast, DisabledInactiveAndDestroyedCollidersAreNotHit) {
  BoxCollider* first = box("first", {0, 0, 5}, Vec3(1));
  box("wall", {0, 0, 10}, Vec3(1));
  first->setEnabled(false);
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "wall");
  first->setEnabled(true);
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "first");

  first->gameObject().setActive(false);
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "wall");
  first->gameObject().setActive(true);
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "first");

  GameObject* parent = make("parent");
  // The child's near face at z = 2.5 is in front of first's at 4.5, so it answers until its parent
  // goes inactive.
  box("child", {0, 0, 3}, Vec3(1), 0, &parent->transform());
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "child");
  parent->setActive(false);
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "first") << "an inactive ancestor takes its children's colliders out";

  destroy(&first->gameObject());
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "wall");
  destroy(GameObject::find("wall")->getComponent<Collider>());
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "none") << "a destroyed collider leaves its object behind";
  // The child's collider still exists under its inactive parent, so a count of 0 also shows that
  // colliders of inactive objects are not counted.
  EXPECT_EQ(physics->colliderCount(), 0u);
}

// Moves its target, then casts, all inside one every-frame step.
class MoveThenCast : public Component {
  RENOVO_COMPONENT(MoveThenCast)
  Ref<GameObject> target;
  // Stays -1 when the cast misses, which no real distance can be.
  float seen = -1;

 protected:
  void update() override {
    target->transform().setPosition({0, 0, 3});
    RaycastHit h;
    if (Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, {}, true, h)) seen = h.distance;
  }
};
const ClassInfo& MoveThenCast::staticClass() {
  static const ClassInfo& info = ClassBuilder<MoveThenCast>("MoveThenCast").build();
  return info;
}

TEST_F(Raycast, AColliderMovedByGameCodeInTheSameFrameIsHitAtItsNewPlace) {
  BoxCollider* b = box("crate", {0, 0, 20}, Vec3(1));
  // This frame runs with the crate at z = 20, before the caster exists. In the next one update
  // moves the crate to z = 3 and casts at once; a stale position would read 19.5 instead of 2.5.
  world->frame();
  auto* caster = make("caster")->addComponent<MoveThenCast>();
  caster->target = &b->gameObject();
  world->frame();
  EXPECT_NEAR(caster->seen, 2.5f, 1e-4f);
}

TEST_F(Raycast, CollidersFollowParentsScaleAndChangedSizes) {
  GameObject* parent = make("parent");
  BoxCollider* b = box("crate", {0, 0, 10}, Vec3(1), 0, &parent->transform());
  ASSERT_TRUE(cast({0, 0, 0}, kForward));
  EXPECT_FLOAT_EQ(hit.distance, 9.5f);

  // The child keeps its local z of 10, so its centre moves to 8 and its near face to 7.5.
  parent->transform().setPosition({0, 0, -2});
  ASSERT_TRUE(cast({0, 0, 0}, kForward));
  EXPECT_FLOAT_EQ(hit.distance, 7.5f) << "a parent's move carries the child's collider";

  parent->transform().setLocalScale(Vec3(2));
  ASSERT_TRUE(cast({0, 0, 0}, kForward));
  // The child now sits at z = -2 + 2 * 10 with a box twice as deep.
  EXPECT_FLOAT_EQ(hit.distance, 17.0f);

  // The object's origin stays at z = 18. Under the scale of 2 the centre offset of -1 becomes -2
  // and the depth of 3 becomes 6, half of which lies in front, so the face is at 18 - 2 - 3 = 13.
  b->setSize({1, 1, 3});
  b->setCenter({0, 0, -1});
  ASSERT_TRUE(cast({0, 0, 0}, kForward));
  EXPECT_FLOAT_EQ(hit.distance, 18.0f - 2.0f - 3.0f) << "size and centre are scaled with the object";
}

// One shape to try: build adds the collider to an object already standing at z = 10, and the other
// fields give the ray and the hit it must produce.
struct ShapeCase {
  const char* name;
  std::function<void(GameObject&)> build;
  Vec3 origin;
  Vec3 direction;
  float distance;
  Vec3 normal;
};

TEST_F(Raycast, EachShapeIsHitOnItsSurface) {
  const std::vector<ShapeCase> cases = {
      {"sphere", [](GameObject& o) { o.addComponent<SphereCollider>()->setRadius(2); }, {0, 0, 0}, kForward, 8, {0, 0, -1}},
      {"scaled sphere",
       [](GameObject& o) {
         // The sphere stays round and takes the largest of the scales: radius 1 times 3 puts its
         // near side at 10 - 3 = 7, although the scale along the ray is 1.
         o.transform().setLocalScale({1, 3, 1});
         o.addComponent<SphereCollider>()->setRadius(1);
       },
       {0, 0, 0}, kForward, 7, {0, 0, -1}},
      {"upright capsule from above",
       [](GameObject& o) { o.addComponent<CapsuleCollider>()->setHeight(4); },
       {0, 10, 10}, {0, -1, 0}, 8, {0, 1, 0}},
      {"capsule along z",
       [](GameObject& o) {
         // Direction 2 is the z axis. The height of 4 includes the round ends, so the tip is 2
         // from the centre, at z = 8.
         auto* c = o.addComponent<CapsuleCollider>();
         c->setHeight(4);
         c->setDirection(2);
       },
       {0, 0, 0}, kForward, 8, {0, 0, -1}},
      {"compound: the nearer of its boxes",
       [](GameObject& o) {
         // The second box is the nearer one, with its face at 10 - 2 - 0.5 = 7.5, so the order of
         // adding must not decide the hit.
         auto* c = o.addComponent<CompoundCollider>();
         c->addBox({0, 0, 2}, {1, 1, 1});
         c->addBox({0, 0, -2}, {1, 1, 1});
       },
       {0, 0, 0}, kForward, 7.5f, {0, 0, -1}},
      {"box turned 45 degrees",
       [](GameObject& o) {
         // The turned box points an edge at the ray, at z = 10 - sqrt(0.5). Passing at x = 0.1
         // keeps the ray off that edge, where the normal would be ambiguous, and it meets the
         // slanted face 0.1 further on.
         o.transform().setEulerAngles({0, 45, 0});
         o.addComponent<BoxCollider>();
       },
       {0.1f, 0, 0}, kForward, 10.1f - std::sqrt(0.5f), glm::normalize(Vec3(1, 0, -1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier shape left in place could answer first: the scaled sphere at distance 7 would
    // hide the capsule along z at 8.
    world->newEmptyScene();
    GameObject* o = make(c.name);
    o->transform().setPosition({0, 0, 10});
    c.build(*o);
    ASSERT_TRUE(cast(c.origin, c.direction));
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0, 1e-3f);
  }
}

TEST_F(Raycast, ARayFromInsideAColliderDoesNotHitIt) {
  // The room covers z from -2 to 2, so the ray starts inside and leaves through the face at z = 2,
  // and that face must not count either.
  box("room", {0, 0, 0}, Vec3(4));
  box("wall", {0, 0, 10}, Vec3(1));
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "wall");
}

TEST_F(Raycast, BadArgumentsLogOneLineAndHitNothing) {
  box("wall", {0, 0, 5}, Vec3(1));
  EXPECT_FALSE(cast({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(cast({0, 0, 0}, kForward, -1));
  EXPECT_FALSE(cast({0, std::nanf(""), 0}, kForward));
  // The whole capture is compared, so a bad call that logged twice, or lines in another order,
  // would fail too.
  EXPECT_EQ(Log::captured(), (Strings{"Physics.raycast: the direction is zero",
                                      "Physics.raycast: the length must be at least 0, not -1",
                                      "Physics.raycast: origin 0 NaN 0 and direction 0 0 1 must be numbers"}));
  Log::clearCapture();
  EXPECT_FALSE(cast({0, 0, 0}, kForward, 0));
  EXPECT_TRUE(Log::captured().empty()) << "a ray of length 0 is no mistake; it just hits nothing";
}

TEST_F(Raycast, AViewportRayLeavesTheCameraThroughThatPoint) {
  GameObject* cam = make("camera");
  cam->transform().setPosition({1, 2, 3});
  cam->transform().setEulerAngles({0, 90, 0});
  const Ray centre = viewportRay(cam->transform(), 60, 2, {0.5f, 0.5f});
  EXPECT_EQ(centre.origin, Vec3(1, 2, 3));
  EXPECT_NEAR(glm::distance(centre.direction, Vec3(1, 0, 0)), 0, 1e-6f) << "yaw 90 looks along +x";

  // In the camera's own axes the corner ray is (2, 1, 1). The yaw of 90 turns forward into +x and
  // right into -z, which gives (1, 1, -2).
  const Ray corner = viewportRay(cam->transform(), 90, 2, {1, 1});
  // tan(45) = 1: one unit up and two (the aspect) to the right, for one forward.
  EXPECT_NEAR(glm::distance(corner.direction, glm::normalize(Vec3(1, 1, -2))), 0, 1e-6f);
}

TEST_F(Raycast, TheHitHelperForScriptsNamesTheObjectsPath) {
  GameObject* room = make("Room");
  box("Door", {0, 0, 5}, Vec3(1), 9, &room->transform());
  trigger("Zone", {0, 0, 2}, Vec3(1))->gameObject().setLayer(4);
  EXPECT_EQ(engine::describeNearestHit({0, 0, 0}, kForward, 100), "Zone") << "triggers and every layer count";
  // From z = 3 the Zone, which ends at 2.5, is behind the ray. The Door's face at 4.5 is 1.5 away,
  // so the length of 1 in the next check falls short.
  EXPECT_EQ(engine::describeNearestHit({0, 0, 3}, kForward, 100), "Room/Door");
  EXPECT_EQ(engine::describeNearestHit({0, 0, 3}, kForward, 1), "none");
}

}  // namespace
}  // namespace renovo::test
