/*
 * Checks that a scene switch requested by game code is held back until the end of a frame, so that
 * the requesting object is not destroyed while its code is running. Loads made with loadSceneNow
 * set the starting scene, and world->frame() then carries out the pending switch. Components write
 * their callbacks to a shared trail, which gives the order in which the old scene ends and the new
 * one wakes. The parameterized test repeats the check for a named message, an operation called by
 * name and a button press.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui.hpp"
#include "support/scene_switcher.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

using Trail = std::vector<std::string>;

// A world over three scenes: "boot" asks for "menu" from an awake step, "menu" has a
// switcher to "house" and a play button bound to it.
class SceneSwitching : public ::testing::Test {
 protected:
  // The trail and the captured log outlive a single test, so both are emptied before the world is
  // made.
  void SetUp() override {
    trail().clear();
    Log::clearCapture();
    Recorder::staticClass();
    SceneSwitcher::staticClass();
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/switching");
  }
  // Gives -1 when no scene is active, so the comparisons need no null check.
  int activeIndex() const { return world->activeScene() ? world->activeScene()->buildIndex() : -1; }
  std::unique_ptr<engine::World> world;
};

TEST_F(SceneSwitching, ALoadAskedForByAnAwakeDuringTheFirstLoadWaitsForTheEndOfTheFrame) {
  ASSERT_TRUE(world->loadSceneNow(0));
  EXPECT_EQ(activeIndex(), 0) << "the scene being woken stays until a safe point";
  EXPECT_EQ(trail(), (Trail{"Boot asked for 1", "boot.awake", "boot.enable", "splash.awake", "splash.enable"}))
      << "the rest of the scene still wakes";
  // Drops the waking entries so that the next comparison covers exactly one frame.
  trail().clear();
  world->frame();
  EXPECT_EQ(activeIndex(), 1);
  EXPECT_EQ(trail(), (Trail{"boot.start", "splash.start", "boot.update", "splash.update", "boot.disable",
                            "boot.destroy", "splash.disable", "splash.destroy", "menu.awake", "menu.enable",
                            "play.awake", "play.enable"}))
      << "the old scene has its whole frame, then gives way";
  EXPECT_EQ(GameObject::find("Boot"), nullptr);
  world->frame();
  EXPECT_EQ(activeIndex(), 1) << "one request, one switch";
}

struct AskCase {
  const char* name;
  std::function<void(SceneSwitcher&)> ask;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class SceneSwitchingAsked : public SceneSwitching, public ::testing::WithParamInterface<AskCase> {};

TEST_P(SceneSwitchingAsked, BetweenFramesTheSwitchWaitsForTheNextFrameToEnd) {
  ASSERT_TRUE(world->loadSceneNow(1));
  world->frame();
  GameObject* menu = GameObject::find("Menu");
  ASSERT_NE(menu, nullptr);
  auto* switcher = menu->getComponent<SceneSwitcher>();
  // A raw pointer would not reveal that the object has gone; the Ref turns false once it is
  // destroyed.
  Ref<GameObject> menuRef(menu);
  GetParam().ask(*switcher);
  // Has to be an ASSERT: `switcher` belongs to this object and is read on the next line.
  ASSERT_TRUE(menuRef) << "the object whose code asked is not destroyed under it";
  EXPECT_EQ(switcher->requests, 1);
  EXPECT_EQ(activeIndex(), 1);
  world->frame();
  EXPECT_FALSE(menuRef);
  EXPECT_EQ(activeIndex(), 2);
  EXPECT_NE(GameObject::find("House"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SceneSwitchingAsked,
    ::testing::Values(AskCase{"NamedMessage", [](SceneSwitcher& s) { EXPECT_EQ(s.gameObject().sendMessage("Switch"), 1); }},
                      AskCase{"OperationByName", [](SceneSwitcher& s) { EXPECT_TRUE(s.call("Switch")); }},
                      AskCase{"ButtonPress",
                              [](SceneSwitcher&) {
                                // Presses the button and leaves the switcher argument unused, so
                                // the request has to travel through the button's binding in the
                                // scene.
                                GameObject* play = GameObject::find("Canvas/Play");
                                ASSERT_NE(play, nullptr);
                                EXPECT_TRUE(play->getComponent<Button>()->press());
                              }}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace renovo::test
