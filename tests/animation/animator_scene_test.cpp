#include <gtest/gtest.h>

#include "engine/animation/controller.hpp"
#include "engine/core/scene_file.hpp"
#include "engine/core/world.hpp"
#include "platform/animation.hpp"
#include "platform/audio.hpp"
#include "platform/log.hpp"

namespace renovo::test {
namespace {

// Scene files name controllers and clips by resource name; a state set there waits for
// the first frame, so relative tracks start from the pose the file gives.
TEST(AnimatorInSceneFiles, ControllerStateAndClipsComeFromTheFile) {
  engine::World world(RENOVO_SOURCE_DIR "/content");
  world.newEmptyScene("live");
  Scene stored("stored", -1);
  engine::readSceneText(R"({"objects": [{"name": "Door", "euler": [0, 30, 0], "components": [
      {"class": "Animator", "fields": {"controller": "door", "state": "open"}},
      {"class": "AudioSource", "fields": {"clip": "door", "playOnAwake": false, "volume": 0.5}}]}]})",
                        "doors.json", stored, world.resources());
  GameObject* door = instantiate(*stored.roots().front());
  auto* animator = door->getComponent<Animator>();
  ASSERT_TRUE(animator && animator->controller());
  EXPECT_EQ(animator->controller()->name(), "door");
  EXPECT_EQ(door->transform().localEulerAngles(), Vec3(0, 30, 0));
  world.frame();
  EXPECT_EQ(animator->stateName(), "open");
  EXPECT_FLOAT_EQ(door->transform().localEulerAngles().y, -60);
  auto* audio = door->getComponent<AudioSource>();
  ASSERT_TRUE(audio && audio->clip);
  EXPECT_EQ(audio->clip->name(), "door");
  EXPECT_FALSE(audio->isPlaying());
  EXPECT_FLOAT_EQ(audio->volume, 0.5f);
}

}  // namespace
}  // namespace renovo::test
