/*
 * Drives an Animator on the shipped door controller through play scripts, which fire triggers,
 * advance frames and compare the state, rotation and pending triggers as text.
 */
#include <gtest/gtest.h>

#include "app/script_fixture.hpp"
#include "engine/animation/controller.hpp"
#include "platform/animation.hpp"

namespace renovo::test {
namespace {

class AnimatorScript : public ScriptTest {};

TEST_F(AnimatorScript, ScriptsCallTriggersAndExpectTheState) {
  world->newEmptyScene("doors");
  GameObject* door = world->createObject("Door", *world->activeScene());
  door->addComponent<Animator>()->setController(
      AnimatorController::readFile(RENOVO_SOURCE_DIR "/content/animations/door.json"));
  // The second opening is set when the door already stands open, and the next line expects it
  // still pending.
  auto r = run(
      "frames 1\n"
      "expect Door Animator.state closed\n"
      "call Door Animator.setTrigger opening\n"
      "frames 70\n"
      "expect Door Animator.state open\n"
      "expect Door euler 0 -90 0\n"
      "call Door Animator.setTrigger opening\n"
      "expect Door Animator.triggers opening\n");
  EXPECT_TRUE(r.passed()) << r.message;
  // Fails on purpose, to pin down how a message names the script line and both values.
  r = run("expect Door Animator.state closed\n");
  EXPECT_EQ(r.message, "t.play:1: expect Door Animator.state closed: found open, expected closed");
}

}  // namespace
}  // namespace renovo::test
