/*
 * Lets a game object start, stop and adjust sounds; the voices live in the current world's
 * AudioSystem and only their numbers are kept here. One main voice is replaced by each play, while
 * one-shots run beside it under numbers of their own. update compares volume and loop with the
 * values last applied and forwards changes to the main voice alone. Disabling the source stops
 * both kinds.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.hpp"
#include "platform/audio.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"

namespace renovo {

namespace {
engine::AudioSystem* audio() { return engine::AudioSystem::of(engine::World::current()); }
// Stopping needs no system made for it (a world being torn down).
engine::AudioSystem* existingAudio() { return engine::AudioSystem::find(engine::World::current()); }
// Infinities and NaN become silence; std::clamp alone would let NaN through.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

AudioClip::AudioClip(int frequency, int channels, std::vector<std::int16_t> samples)
    : frequency_(std::max(frequency, 1)), channels_(std::clamp(channels, 1, 2)), samples_(std::move(samples)) {}

// Samples of all channels share one list, so dividing by the channel count gives frames: 44100
// samples in 2 channels at 22050 Hz are 22050 frames, or 1 second. The constructor's lower limits
// of 1 keep both divisors above zero.
float AudioClip::length() const {
  return static_cast<float>(samples_.size() / static_cast<std::size_t>(channels_)) / static_cast<float>(frequency_);
}

AudioSource::~AudioSource() = default;

bool AudioSource::ready(const char* what) {
  if (!isActiveAndEnabled()) {
    log(describe() + " is disabled: " + what + " ignored");
    return false;
  }
  return true;
}

void AudioSource::play() {
  if (!ready("play")) return;
  auto* sys = audio();
  if (!sys) return;
  // The old voice ends before the clip is checked, so playing with no clip still silences the
  // source. A voice_ of 0 means there is none.
  sys->stopVoice(voice_);
  voice_ = 0;
  if (!clip) {
    if (!reportedNoClip_) log(describe() + " has no clip to play");
    reportedNoClip_ = true;
    return;
  }
  // Recording what the voice starts with keeps update from sending the same values again.
  appliedVolume_ = clampVolume(volume);
  appliedLoop_ = loop;
  voice_ = sys->startVoice(clip, appliedVolume_, loop, {gameObject().path(), {}, false, loop, appliedVolume_, 0, 0});
  ++playCount_;
  lastClip_ = clip->name();
}

void AudioSource::stop() {
  if (auto* sys = existingAudio()) sys->stopVoice(voice_);
  voice_ = 0;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    log(describe() + ": no clip given to play once");
    return;
  }
  if (!ready("one-shot")) return;
  auto* sys = audio();
  if (!sys) return;
  // Finished one-shots are dropped before each new one, or the list would grow for as long as the
  // source stays enabled.
  std::erase_if(oneShots_, [&](int v) { return !sys->voicePlaying(v); });
  // The volume is fixed at the start: 0.8 with a scale of 0.5 plays at 0.4, and later changes to
  // volume do not reach it.
  const float v = clampVolume(volume * volumeScale);
  oneShots_.push_back(sys->startVoice(oneShot, v, false, {gameObject().path(), {}, true, false, v, 0, 0}));
  ++playCount_;
  lastClip_ = oneShot->name();
}

bool AudioSource::isPlaying() const {
  auto* sys = existingAudio();
  return sys && voice_ && sys->voicePlaying(voice_);
}

int AudioSource::oneShotsPlaying() const {
  auto* sys = existingAudio();
  if (!sys) return 0;
  return static_cast<int>(
      std::count_if(oneShots_.begin(), oneShots_.end(), [&](int v) { return sys->voicePlaying(v); }));
}

void AudioSource::onEnable() {
  // Checking the clip first avoids the "no clip" message for a source that is simply left empty.
  if (playOnAwake && clip) play();
}

void AudioSource::update() {
  if (!voice_) return;
  const float v = clampVolume(volume);
  // The clamped value is compared, so going from 1.5 to 2 changes nothing.
  if (v == appliedVolume_ && loop == appliedLoop_) return;
  if (auto* sys = existingAudio()) sys->setVoice(voice_, v, loop);
  appliedVolume_ = v;
  appliedLoop_ = loop;
}

void AudioSource::onDisable() {
  stop();
  if (auto* sys = existingAudio())
    for (int v : oneShots_) sys->stopVoice(v);
  oneShots_.clear();
}

// Finds nothing left to stop if onDisable has already run.
void AudioSource::onDestroy() { onDisable(); }

const ClassInfo& AudioSource::staticClass() {
  static const ClassInfo& info = ClassBuilder<AudioSource>("AudioSource")
                                     .field("clip", &AudioSource::clip)
                                     .field("volume", &AudioSource::volume)
                                     .field("loop", &AudioSource::loop)
                                     .field("playOnAwake", &AudioSource::playOnAwake)
                                     .property<bool>(
                                         "isPlaying", [](const AudioSource& s) { return s.isPlaying(); },
                                         [](AudioSource& s, bool on) {
                                           // Setting true while the main voice plays does not
                                           // restart it, and setting false leaves one-shots
                                           // sounding.
                                           if (on && !s.isPlaying()) s.play();
                                           if (!on) s.stop();
                                         })
                                     .property<int>(
                                         "playCount", [](const AudioSource& s) { return s.playCount(); },
                                         [](AudioSource& s, int n) { s.playCount_ = std::max(n, 0); })
                                     .readOnly("lastClip", &AudioSource::lastClip_)
                                     .op("play", &AudioSource::play)
                                     .op("stop", &AudioSource::stop)
                                     .op("playOneShot", &AudioSource::playOneShot)
                                     .build();
  return info;
}

}  // namespace renovo
