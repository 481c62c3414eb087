/*
 * Checks what an audio source reports as its clips start, run out and are stopped. Time is the
 * world's own: the tests step frames and never wait, so a clip ends once enough simulated seconds
 * have passed. Each start is also recorded in the world's AudioSystem, in order and across all
 * sources, and the tests read that list next to the source's own counters. Most tests open no
 * sound device; the last two ask for one, first with a driver that fails and then with SDL's dummy
 * driver.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_system.hpp"
#include "platform/audio.hpp"
#include "platform/reflection.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

// A silent mono clip of `seconds` at 1 kHz.
std::shared_ptr<AudioClip> tone(const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>(1000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 0));
  c->setName(name);
  return c;
}

class AudioTest : public WorldTest {
 protected:
  // The object is switched off while the source is set up and on again last. Enabling is the
  // moment playOnAwake is acted on, so the clip and the flag must be in place by then.
  AudioSource* source(const std::string& name, std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
    GameObject* o = make(name);
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->clip = std::move(clip);
    s->playOnAwake = playOnAwake;
    o->setActive(true);
    return s;
  }
  const std::vector<engine::StartedSound>& started() { return engine::AudioSystem::of(*world).started(); }
  // Rounds to the nearest whole frame by adding a half before the cast cuts the fraction. With a
  // step of 0.02 s, 0.4 s would give 20.5 and so 20 frames.
  void seconds(double s) { world->runFrames(static_cast<int>(s / world->clock().step + 0.5)); }
};

TEST_F(AudioTest, PlayRunsForTheClipsLengthAndStopEndsIt) {
  AudioSource* s = source("Radio", tone("click", 0.5f));
  EXPECT_FALSE(s->isPlaying());
  s->play();
  EXPECT_TRUE(s->isPlaying());
  // 0.4 s is inside the 0.5 s clip, and the further 0.2 s takes it past the end.
  seconds(0.4);
  EXPECT_TRUE(s->isPlaying());
  seconds(0.2);
  EXPECT_FALSE(s->isPlaying());
  s->play();
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  // A play that is stopped at once still counts, and its record stays in the started list.
  EXPECT_EQ(s->playCount(), 2);
  EXPECT_EQ(s->lastClip(), "click");
  ASSERT_EQ(started().size(), 2u);
  EXPECT_EQ(started()[0].source, "Radio");
  EXPECT_EQ(started()[0].clip, "click");
  EXPECT_FALSE(started()[0].oneShot);
}

TEST_F(AudioTest, ALoopingClipPlaysUntilStoppedAndEndsItsPassWhenTheLoopIsCleared) {
  AudioSource* s = source("Music", tone("music_loop", 1));
  s->loop = true;
  s->play();
  // With a 1 s clip this is a quarter of the way into the sixth pass. Clearing loop lets that pass
  // finish: one frame later it still plays, and another 0.8 s goes beyond the 6 s mark.
  seconds(5.25);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(started().back().loop);
  s->loop = false;
  world->frame();
  EXPECT_TRUE(s->isPlaying());
  seconds(0.8);
  EXPECT_FALSE(s->isPlaying());
  s->loop = true;
  s->play();
  s->stop();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheMainClip) {
  AudioSource* s = source("UI", tone("music_loop", 2));
  auto click = tone("click", 0.3f);
  auto door = tone("door", 0.6f);
  s->play();
  s->playOneShot(click);
  s->playOneShot(click);
  s->playOneShot(door, 0.5f);
  EXPECT_EQ(s->oneShotsPlaying(), 3);
  s->stop();  // leaves the one-shots alone
  EXPECT_EQ(s->oneShotsPlaying(), 3);
  EXPECT_FALSE(s->isPlaying());
  // After 0.4 s both 0.3 s clicks are over and the 0.6 s door is still sounding.
  seconds(0.4);
  EXPECT_EQ(s->oneShotsPlaying(), 1);
  // The count takes in the main clip and the three one-shots, and lastClip follows one-shots too.
  EXPECT_EQ(s->playCount(), 4);
  EXPECT_EQ(s->lastClip(), "door");
  ASSERT_EQ(started().size(), 4u);
  std::vector<std::string> clips;
  // The star marks one-shots, so a single comparison checks both the order and the kind.
  for (const auto& r : started()) clips.push_back(r.clip + (r.oneShot ? "*" : ""));
  EXPECT_EQ(clips, (std::vector<std::string>{"music_loop", "click*", "click*", "door*"}));
  EXPECT_FLOAT_EQ(started().back().volume, 0.5f);
}

TEST_F(AudioTest, PlayOnAwakeStartsTheClipWhenTheSourceIsEnabled) {
  AudioSource* on = source("On", tone("click", 1), true);
  AudioSource* off = source("Off", tone("click", 1), false);
  EXPECT_TRUE(on->isPlaying());
  EXPECT_FALSE(off->isPlaying());
  // Switching the object off ends its sound, not just future plays.
  on->gameObject().setActive(false);
  EXPECT_FALSE(on->isPlaying());
}

TEST_F(AudioTest, MistakesAreOneLogLineAndNoSound) {
  AudioSource* none = source("Mute", nullptr);
  // Two calls but one line in the expected log: a source without a clip complains once, not on
  // each play.
  none->play();
  none->play();
  none->playOneShot(nullptr);
  AudioSource* s = source("Off", tone("click", 1));
  s->setEnabled(false);
  s->play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(started().empty());
  EXPECT_EQ(Log::captured(), (std::vector<std::string>{"Mute (AudioSource) has no clip to play",
                                                        "Mute (AudioSource): no clip given to play once",
                                                        "Off (AudioSource) is disabled: play ignored"}));
}

TEST_F(AudioTest, StateIsReadableThroughTheFieldTable) {
  AudioSource* s = source("Radio", tone("click", 1));
  const ClassInfo& cls = s->classInfo();
  // Writing true to isPlaying acts as a call to play, which is why playCount is 1 afterwards.
  EXPECT_TRUE(cls.field("isPlaying")->set(*s, Value(true)));
  EXPECT_EQ(*cls.field("isPlaying")->get(*s).as<bool>(), true);
  EXPECT_EQ(*cls.field("playCount")->get(*s).as<std::int64_t>(), 1);
  EXPECT_EQ(*cls.field("lastClip")->get(*s).as<std::string>(), "click");
  EXPECT_TRUE(s->call("stop"));
  EXPECT_FALSE(s->isPlaying());
  // The clip is handed over as its base type Resource, and the call has to find the AudioClip in
  // it again.
  EXPECT_TRUE(s->call("playOneShot", Value(std::static_pointer_cast<Resource>(tone("pickup", 1)))));
  EXPECT_EQ(s->lastClip(), "pickup");
}

TEST_F(AudioTest, WithoutADeviceTheSameCallsRunSilently) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto& audio = engine::AudioSystem::of(*world);
  // SDL picks its driver from the environment when audio is opened, so the variable must be set
  // before this call. It is removed straight after, as it would affect later tests in the same
  // process.
  EXPECT_FALSE(audio.useDevice());
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(audio.hasDevice());
  ASSERT_EQ(Log::captured().size(), 1u);
  // rfind with position 0 tests for a prefix; the reason inside the brackets is left open.
  EXPECT_EQ(Log::captured()[0].rfind("No sound device (", 0), 0u);
  AudioSource* s = source("Radio", tone("click", 1));
  s->play();
  EXPECT_TRUE(s->isPlaying());
  // Starts are recorded even though no device plays them.
  EXPECT_EQ(started().size(), 1u);
}

TEST_F(AudioTest, OnADeviceSoundsPlayAndStop) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto& audio = engine::AudioSystem::of(*world);
  // The result is kept and not tested at once, so that the variable is removed before the test can
  // skip.
  const bool opened = audio.useDevice();
  ::unsetenv("SDL_AUDIODRIVER");
  if (!opened) GTEST_SKIP() << "SDL has no dummy audio driver here";
  // 22050 samples at 22050 Hz last 1 s, and they are not silent, unlike the clips from tone().
  auto clip = std::make_shared<AudioClip>(22050, 1, std::vector<std::int16_t>(22050, 1000));
  clip->setName("hum");
  AudioSource* s = source("Radio", clip);
  s->play();
  s->playOneShot(clip);
  // Changed while both sounds are running, so that the next frame meets a new volume on an open
  // device.
  s->volume = 0.3f;
  world->frame();
  EXPECT_TRUE(s->isPlaying());
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(started().size(), 2u);
}

}  // namespace
}  // namespace renovo::test
