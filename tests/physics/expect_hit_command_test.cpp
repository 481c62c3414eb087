/*
 * Runs expect-hit lines against a small scene and checks both the verdict and the text of a
 * failure. SetUp lays the scene out along +z: Door, a child of Room, at z = 5, then the trigger
 * Zone at z = 10. The first test puts four passing lines in one script; the second runs one
 * failing line per script, so each message starts with t.play:1.
 */
#include <gtest/gtest.h>

#include "app/script_fixture.hpp"
#include "platform/physics.hpp"

namespace renovo::test {
namespace {

class ExpectHit : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Scene& scene = world->newEmptyScene();
    GameObject* room = world->createObject("Room", scene);
    GameObject* door = world->createObject("Door", scene, &room->transform());
    // With the default box size of 1 the near face is at z = 4.5, so a ray of length 4 from the
    // origin stops short of it.
    door->transform().setPosition({0, 0, 5});
    door->setLayer(9);
    door->addComponent<BoxCollider>();
    GameObject* zone = world->createObject("Zone", scene);
    zone->transform().setPosition({0, 0, 10});
    zone->addComponent<BoxCollider>()->setTrigger(true);
  }
};

TEST_F(ExpectHit, NamesTheNearestHitOrNone) {
  // From z = 6 the Door is behind the ray, so Zone is nearest and counts although it is a trigger.
  // From z = 20 both are behind.
  auto r = run("expect-hit 0 0 0 0 0 1 100 Room/Door\n"
               "expect-hit 0 0 0 0 0 1 4 none\n"
               "expect-hit 0 0 6 0 0 1 100 Zone\n"
               "expect-hit 0 0 20 0 0 1 100 none\n");
  EXPECT_TRUE(r.passed()) << r.message;
}

TEST_F(ExpectHit, AFailureSaysWhatTheRayHits) {
  struct Case {
    const char* script;
    const char* failure;
  };
  for (const Case& c : {
           Case{"expect-hit 0 0 0 0 0 1 100 none\n", "t.play:1: expect-hit 0 0 0 0 0 1 100 none: the ray hits Room/Door"},
           Case{"expect-hit 0 0 0 0 0 1 100 Zone\n", "t.play:1: expect-hit 0 0 0 0 0 1 100 Zone: the ray hits Room/Door"},
           Case{"expect-hit 0 0 0 0 0 -1 100 Zone\n", "t.play:1: expect-hit 0 0 0 0 0 -1 100 Zone: the ray hits nothing"},
           Case{"expect-hit 0 0 0 0 0 1 100 \"none\"\n",
                "t.play:1: expect-hit 0 0 0 0 0 1 100 \"none\": the ray hits Room/Door"},
           Case{"expect-hit 0 0 x 0 0 1 100 none\n", "t.play:1: expect-hit 0 0 x 0 0 1 100 none: \"x\" is not a number"},
           Case{"expect-hit 0 0 0 0 0 0 100 none\n", "t.play:1: expect-hit 0 0 0 0 0 0 100 none: the direction is zero"},
       }) {
    auto r = run(c.script);
    EXPECT_FALSE(r.passed()) << c.script;
    EXPECT_EQ(r.message, c.failure);
  }
}

}  // namespace
}  // namespace renovo::test
