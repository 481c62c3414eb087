/*
 * Checks which overlaps physics reports as contacts and how many fixed steps a frame runs. The
 * contact tests place a trigger zone at the origin and a moving crate beside it, change one of
 * them, run a frame and compare the lines that ContactLog components write to the shared trail. A
 * report needs a trigger on one side and an enabled body on either, on the object or its parent.
 * The step tests use no colliders and compare the step counter before and after frames of a
 * sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "physics/physics_fixture.hpp"

namespace renovo::test {
namespace {

using Trail = std::vector<std::string>;

// The zone's half size is 1 and the crate's 0.5, so along x they overlap while the crate is less
// than 1.5 from the origin.
class Contacts : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    zone = trigger("zone", {0, 0, 0}, Vec3(2));
    zone->gameObject().addComponent<ContactLog>();
    crate = mover("crate", {5, 0, 0}, Vec3(1));
  }
  void enter() { crate->transform().setPosition({0.5f, 0, 0}); }
  void leave() { crate->transform().setPosition({5, 0, 0}); }
  // This frame's contact lines, in alphabetical order.
  Trail frame() {
    // The trail gathers lines across frames, so it is emptied first. Sorting afterwards lets tests
    // ignore which side is told first.
    trail().clear();
    world->frame();
    Trail t = trail();
    std::sort(t.begin(), t.end());
    return t;
  }
  // One line per side, so comparing a frame with this also requires that the frame ran a single
  // step.
  const Trail both{"crate touches zone", "zone touches crate"};
  BoxCollider* zone = nullptr;
  BoxCollider* crate = nullptr;
};

TEST_F(Contacts, StartRepeatEveryStepAndStopWithTheOverlap) {
  EXPECT_EQ(frame(), Trail{});
  enter();
  EXPECT_EQ(frame(), both);
  EXPECT_EQ(frame(), both) << "a lasting overlap reports on every step";
  // At 1.4 the crate's near face is at 0.9, inside the zone's face at 1; at 1.6 it is at 1.1,
  // clear of it.
  crate->transform().setPosition({1.4f, 0, 0});
  EXPECT_EQ(frame(), both) << "still overlapping near the edge";
  crate->transform().setPosition({1.6f, 0, 0});
  EXPECT_EQ(frame(), Trail{});
  enter();
  EXPECT_EQ(frame(), both);
  leave();
  EXPECT_EQ(frame(), Trail{});
}

TEST_F(Contacts, EachSideIsHandedTheOtherSidesCollider) {
  // A second collider on the same object makes a second pair with the zone, so the crate is handed
  // the zone twice.
  SphereCollider* extra = crate->gameObject().addComponent<SphereCollider>();
  extra->setRadius(0.1f);
  extra->setTrigger(true);
  enter();
  frame();
  auto* zoneLog = zone->gameObject().getComponent<ContactLog>();
  auto* crateLog = crate->gameObject().getComponent<ContactLog>();
  // The crate's box overlaps the zone; its small trigger sphere does too. Both pairs count.
  EXPECT_EQ(zoneLog->others, (std::vector<Collider*>{crate, extra}));
  EXPECT_EQ(crateLog->others, (std::vector<Collider*>{zone, zone}));
}

TEST_F(Contacts, ObjectsTouchingWithinTheContactOffsetCountAsTouching) {
  // At 1.5 the faces just meet; 0.005 beyond still counts as touching and 0.05 does not.
  crate->transform().setPosition({1.5f + 0.005f, 0, 0});
  EXPECT_EQ(frame(), both);
  crate->transform().setPosition({1.5f + 0.05f, 0, 0});
  EXPECT_EQ(frame(), Trail{});
}

TEST_F(Contacts, ADisabledColliderIsNotReportedAndComesBackWhenEnabled) {
  enter();
  zone->setEnabled(false);
  EXPECT_EQ(frame(), Trail{});
  zone->setEnabled(true);
  EXPECT_EQ(frame(), both);
  crate->gameObject().setActive(false);
  EXPECT_EQ(frame(), Trail{});
  crate->gameObject().setActive(true);
  EXPECT_EQ(frame(), both);
  destroy(zone);
  EXPECT_EQ(frame(), Trail{});
}

TEST_F(Contacts, DisabledComponentsStillGetTheirContactSteps) {
  enter();
  crate->gameObject().getComponent<ContactLog>()->setEnabled(false);
  EXPECT_EQ(frame(), both);
}

TEST_F(Contacts, SwitchingTheTriggerFlagChangesBothHitsAndReports) {
  enter();
  zone->setTrigger(false);
  EXPECT_EQ(frame(), Trail{}) << "two solid colliders report nothing";
  // The final false leaves triggers out of the ray. The zone's face at z = -1 comes before the
  // crate's at -0.5, so a solid zone is hit first and a trigger zone is passed through.
  EXPECT_EQ(nearest({0.5f, 0, -10}, {0, 0, 1}, 100, {}, false), "zone");

  zone->setTrigger(true);
  EXPECT_EQ(frame(), both);
  EXPECT_EQ(nearest({0.5f, 0, -10}, {0, 0, 1}, 100, {}, false), "crate");

  zone->setTrigger(false);
  crate->setTrigger(true);
  EXPECT_EQ(frame(), both) << "the trigger may be on either side";
}

TEST_F(Contacts, WithoutABodyOnEitherSideNothingIsReported) {
  enter();
  destroy(crate->gameObject().getComponent<KinematicBody>());
  EXPECT_EQ(frame(), Trail{});
  crate->gameObject().addComponent<KinematicBody>()->setEnabled(false);
  EXPECT_EQ(frame(), Trail{}) << "a disabled body is no body";

  // A body on a parent carries its children's colliders.
  GameObject* cart = make("cart");
  cart->addComponent<KinematicBody>();
  crate->transform().setParent(&cart->transform());
  EXPECT_EQ(frame(), both);
}

TEST_F(Contacts, TwoBodiesInContactAreReportedOncePerStep) {
  // With a body on both sides the pair could be found from either one; it must still give one line
  // per side.
  zone->gameObject().addComponent<KinematicBody>();
  enter();
  EXPECT_EQ(frame(), both);
}

TEST_F(Contacts, CollidersOfOneBodyDoNotTouchEachOther) {
  BoxCollider* inner = box("inner", {5, 0, 0}, Vec3(0.5f), 0, &crate->transform());
  inner->setTrigger(true);
  inner->gameObject().addComponent<ContactLog>();
  EXPECT_EQ(frame(), Trail{});
}

// Turns the other side off from inside its contact step.
class Switcher : public Component {
  RENOVO_COMPONENT(Switcher)

 protected:
  void onContact(Collider& other) override {
    trail().push_back("switching off " + other.gameObject().name());
    other.setEnabled(false);
  }
};
const ClassInfo& Switcher::staticClass() {
  static const ClassInfo& info = ClassBuilder<Switcher>("Switcher").build();
  return info;
}

TEST_F(Contacts, AContactStepThatEndsTheOverlapEndsItAtOnce) {
  zone->gameObject().addComponent<Switcher>();
  enter();
  // Runs the world directly because frame() would sort the lines. The zone's log was added before
  // the Switcher and writes first; the crate is then switched off before its own turn, so its line
  // never appears.
  world->frame();
  EXPECT_EQ(trail(), (Trail{"zone touches crate", "switching off crate"}))
      << "once the crate's collider is off, neither side hears of it again";
  EXPECT_EQ(frame(), Trail{});
}

class Steps : public PhysicsTest {};

TEST_F(Steps, StepsRunAtTheFixedRateOnGameTime) {
  physics->setFixedStep(1.0 / 50.0);
  const auto before = physics->stepsRun();
  // Six frames make 0.1 s, which holds five steps of 0.02 s.
  world->runFrames(6);  // 0.1 s of frames at 60 per second
  EXPECT_EQ(physics->stepsRun() - before, 5);

  world->clock().timeScale = 0;
  world->runFrames(10);
  EXPECT_EQ(physics->stepsRun() - before, 5) << "no steps while game time stands still";

  world->clock().timeScale = 1;
  // A frame now spans ten steps of 1/600 s, but the limit of four allows 8 over two frames.
  physics->setFixedStep(1.0 / 600.0);
  physics->setMaxStepsPerFrame(4);
  const auto capped = physics->stepsRun();
  world->runFrames(2);
  EXPECT_EQ(physics->stepsRun() - capped, 8) << "a frame catches up at most four steps";
}

TEST_F(Steps, AFrameMayRunNoStepOrSeveral) {
  // A frame adds half a step of time, so the remainder must carry over and a step falls due on
  // every second frame.
  physics->setFixedStep(1.0 / 30.0);
  std::vector<std::int64_t> perFrame;
  for (int i = 0; i < 4; ++i) {
    const auto before = physics->stepsRun();
    world->frame();
    perFrame.push_back(physics->stepsRun() - before);
  }
  EXPECT_EQ(perFrame, (std::vector<std::int64_t>{0, 1, 0, 1}));

  physics->setFixedStep(1.0 / 120.0);
  const auto before = physics->stepsRun();
  world->frame();
  EXPECT_EQ(physics->stepsRun() - before, 2);
}

TEST_F(Steps, ABadFixedStepIsRefusedWithALogLine) {
  // A refused value leaves the step as it was: after -1, 0.05 and 0 the step is still 0.05, and
  // just the two bad values are logged.
  Physics::setFixedStep(-1);
  Physics::setFixedStep(0.05f);
  Physics::setFixedStep(0);
  EXPECT_FLOAT_EQ(Physics::fixedStep(), 0.05f);
  EXPECT_EQ(Log::captured(), (Trail{"Physics: the fixed step must be a positive number of seconds, not -1",
                                    "Physics: the fixed step must be a positive number of seconds, not 0"}));
}

}  // namespace
}  // namespace renovo::test
