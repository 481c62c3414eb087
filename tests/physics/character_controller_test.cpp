/*
 * Moves a character controller through small scenes of boxes and checks where it comes to rest and
 * whether it reports ground. SetUp stands a player on a floor and settles it with a short downward
 * move; the tests then walk or place it and read its position, ground state and collision flags.
 * Ground and flags are read after a move, so a test that sets the position directly moves once
 * before asking. Tests that need other surroundings empty the scene, build their own player and
 * point cc at it before using the helpers.
 */
#include <gtest/gtest.h>

#include "physics/physics_fixture.hpp"
#include "platform/log.hpp"

namespace renovo::test {
namespace {

// A 2 m tall capsule of radius 0.5 whose object sits at its middle; the floor's top is y = 0.
class Controller : public PhysicsTest {
 protected:
  // The gap expected between the capsule and whatever stops it; resting heights and wall distances
  // below include it.
  static constexpr float kSkin = 0.02f;
  static constexpr float kStanding = 1 + kSkin;  // the object's height standing on the floor

  void SetUp() override {
    PhysicsTest::SetUp();
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* p = make("player");
    p->transform().setPosition({0, kStanding, 0});
    cc = p->addComponent<CharacterController>();
    cc->setStepOffset(0.3f);
    cc->move({0, -0.1f, 0});
  }
  Vec3 at() const { return cc->transform().position(); }
  // Walks by `step` per move, pulled down as game code would, for `moves` moves.
  void walk(Vec3 step, int moves) {
    // The pull of 0.05 keeps the capsule pressed to the floor, so a test can still expect ground
    // after a level walk.
    for (int i = 0; i < moves; ++i) cc->move(step + Vec3(0, -0.05f, 0));
  }

  CharacterController* cc = nullptr;
};

TEST_F(Controller, LandsOnAFloorAndReportsGround) {
  EXPECT_TRUE(cc->isGrounded());
  cc->transform().setPosition({0, 3, 0});
  cc->move({0, 0, 0});
  EXPECT_FALSE(cc->isGrounded()) << "two metres up there is no ground";
  // Ten moves of 0.5 ask for 5 m of fall where about 2 m are free, so the floor has to stop it.
  for (int i = 0; i < 10; ++i) cc->move({0, -0.5f, 0});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_TRUE(cc->collisionFlags() & CollisionBelow);
  EXPECT_NEAR(at().y, kStanding, 0.005f) << "it rests on the floor, no lower";
  cc->move({0, 0, 0});
  EXPECT_TRUE(cc->isGrounded()) << "standing still on the floor is still ground";
}

TEST_F(Controller, StopsAtAWallAndSlidesAlongIt) {
  box("wall", {0, 1, 3}, {10, 2, 0.2f});  // its face at z = 2.9
  const float stop = 2.9f - 0.5f - kSkin;
  // A single move whose end, z = 5, lies beyond the wall's far side at 3.1; checking the end point
  // alone would miss the wall.
  cc->move({0, 0, 5});
  EXPECT_NEAR(at().z, stop, 0.005f);
  EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
  EXPECT_NEAR(at().y, kStanding, 0.005f) << "a wall never lifts it";

  cc->move({2, 0, 1});
  EXPECT_NEAR(at().x, 2, 0.005f) << "the part along the wall is kept";
  EXPECT_NEAR(at().z, stop, 0.005f);

  // Forty moves of -0.1 take x from 2 to -2, while the push along z is used up against the wall.
  walk({-0.1f, 0, 0.2f}, 40);
  EXPECT_NEAR(at().x, -2, 0.01f) << "walking slantwise into the wall slides along it";
  EXPECT_NEAR(at().z, stop, 0.005f);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(Controller, WalksOffAnEdgeAndFalls) {
  // The fixture's floor reaches x = 10 and would still carry the player past the ledge, so the
  // scene is built anew.
  world->newEmptyScene();
  box("ledge", {0, -0.5f, 0}, {4, 1, 4});  // edges at x = +-2
  box("yard", {0, -3.5f, 0}, {40, 1, 40});  // top at y = -3
  GameObject* p = make("player");
  p->transform().setPosition({0, kStanding, 0});
  cc = p->addComponent<CharacterController>();
  cc->move({0, -0.1f, 0});
  ASSERT_TRUE(cc->isGrounded());

  cc->move({3, 0, 0});
  EXPECT_NEAR(at().x, 3, 1e-4f);
  EXPECT_FALSE(cc->isGrounded()) << "past the edge there is nothing underfoot";
  EXPECT_NEAR(at().y, kStanding, 1e-4f);

  float fallen = 0;
  // The drop of 3 m takes about 15 moves; the limit of 100 ends the loop if it never lands.
  for (int i = 0; i < 100 && !cc->isGrounded(); ++i) {
    cc->move({0, -0.2f, 0});
    fallen += 0.2f;
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(at().y, -3 + kStanding, 0.005f) << "it falls onto the yard";
}

TEST_F(Controller, HangsOnAnEdgeUntilItsFootClearsIt) {
  world->newEmptyScene();
  box("ledge", {0, -0.5f, 0}, {4, 1, 4});
  GameObject* p = make("player");
  p->transform().setPosition({0, kStanding, 0});
  cc = p->addComponent<CharacterController>();
  cc->move({0, -0.1f, 0});
  // The middle is now 0.3 past the edge, less than the radius. The lower sphere's centre then
  // rests 0.4 above the ledge, the root of 0.25 - 0.09, and the object's middle 0.5 above that,
  // which gives 0.9.
  cc->move({2.3f, 0, 0});
  for (int i = 0; i < 5; ++i) cc->move({0, -0.1f, 0});
  EXPECT_TRUE(cc->isGrounded()) << "the capsule's rounded bottom rests on the edge";
  EXPECT_NEAR(at().y, 0.9f, 0.02f) << "a little lower than on the ledge itself";
  // 0.6 past the edge exceeds the radius of 0.5, even with the skin added.
  cc->move({0.3f, 0, 0});
  for (int i = 0; i < 5; ++i) cc->move({0, -0.1f, 0});
  EXPECT_FALSE(cc->isGrounded()) << "past its radius it slips off";
  EXPECT_LT(at().y, 0.6f);
}

TEST_F(Controller, ClimbsALowStepButNotAHighOne) {
  struct Case {
    float height;
    bool climbs;
  };
  // The heights lie on both sides of the 0.3 step offset from SetUp, with 0.29 just under it.
  for (const Case c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.5f, false}, Case{1.0f, false}}) {
    SCOPED_TRACE(c.height);
    cc->transform().setPosition({0, kStanding, 0});
    cc->move({0, -0.1f, 0});
    BoxCollider* step = box("step", {0, c.height / 2, 2}, {4, c.height, 1});  // front face at z = 1.5
    // Twenty moves of 0.1 would end at z = 2, the middle of the step's top, if nothing stopped the
    // walk.
    walk({0, 0, 0.1f}, 20);
    if (c.climbs) {
      EXPECT_NEAR(at().y, c.height + kStanding, 0.005f);
      EXPECT_GT(at().z, 1.5f);
      EXPECT_TRUE(cc->isGrounded());
    } else {
      EXPECT_NEAR(at().y, kStanding, 0.005f);
      EXPECT_NEAR(at().z, 1.5f - 0.5f - kSkin, 0.005f);
      EXPECT_TRUE(cc->isGrounded());
    }
    // A step left behind would stand in the way of the next case, which starts again from z = 0.
    destroy(&step->gameObject());
  }
}

TEST_F(Controller, GroundMeansASurfaceWithinTheSlopeLimit) {
  struct Case {
    float tilt;
    bool ground;
  };
  // 44 and 46 degrees enclose the slope limit, which this test leaves at its default.
  for (const Case c : {Case{0, true}, Case{30, true}, Case{44, true}, Case{46, false}, Case{70, false}}) {
    SCOPED_TRACE(c.tilt);
    world->newEmptyScene();
    BoxCollider* ramp = box("ramp", {0, -5, 0}, {30, 1, 30});
    ramp->transform().setEulerAngles({c.tilt, 0, 0});
    GameObject* p = make("player");
    p->transform().setPosition({0, 5, 0});
    cc = p->addComponent<CharacterController>();
    for (int i = 0; i < 40; ++i) cc->move({0, -0.5f, 0});
    EXPECT_EQ(cc->isGrounded(), c.ground);
  }
}

TEST_F(Controller, TriggersAndItsOwnCollidersDoNotBlockIt) {
  trigger("zone", {0, 1, 2}, {4, 2, 1});
  box("backpack", {0, 1, 0.6f}, {0.4f, 0.4f, 0.4f}, 0, &cc->transform());
  cc->move({0, 0, 3});
  EXPECT_NEAR(at().z, 3, 1e-4f);
}

TEST_F(Controller, ItIsABodyForTriggerVolumes) {
  // The player has no KinematicBody, so the controller itself must count as the body. It has no
  // ContactLog either, which is why only the zone's line is expected.
  trigger("zone", {0, 1, 3}, {4, 2, 1})->gameObject().addComponent<ContactLog>();
  world->frame();
  EXPECT_TRUE(trail().empty());
  cc->move({0, 0, 3});
  world->frame();
  EXPECT_EQ(trail(), (std::vector<std::string>{"zone touches player"}));
}

TEST_F(Controller, ARayFromInsideTheCapsuleIsNotBlockedByIt) {
  box("wall", {0, 1, 5}, {4, 4, 1});
  cc->gameObject().setLayer(2);
  EXPECT_EQ(nearest(at() + Vec3(0, 0.6f, 0), {0, 0, 1}), "wall");
  EXPECT_EQ(nearest({0, 1, -5}, {0, 0, 1}), "player") << "from outside it is hit like any collider";
  EXPECT_EQ(nearest({0, 1, -5}, {0, 0, 1}, 100, without(2)), "wall");
}

TEST_F(Controller, MovingWhileDisabledIsRefusedWithALogLine) {
  cc->setEnabled(false);
  Log::clearCapture();
  const Vec3 before = at();
  cc->move({1, 0, 0});
  EXPECT_EQ(at(), before);
  EXPECT_EQ(Log::captured(),
            (std::vector<std::string>{
                "player (CharacterController): move called while it is disabled or its object is inactive"}));
}

}  // namespace
}  // namespace renovo::test
