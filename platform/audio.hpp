#pragma once
// Sounds. An AudioClip (resource kind "audio") holds decoded samples; an AudioSource on a
// scene object plays its clip (once or looping) and one-shots that overlap it. Without a
// sound device everything runs silently and is only recorded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/resource.hpp"

namespace renovo {

class AudioClip : public Resource {
 public:
  static constexpr const char* Kind = "audio";
  const char* kind() const override { return Kind; }

  // Interleaved 16-bit samples.
  AudioClip(int frequency, int channels, std::vector<std::int16_t> samples);
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  const std::vector<std::int16_t>& samples() const { return samples_; }
  // Seconds.
  float length() const;

 private:
  int frequency_;
  int channels_;
  std::vector<std::int16_t> samples_;
};

class AudioSource : public Component {
  RENOVO_COMPONENT(AudioSource)

  AudioSource() = default;
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1;  // 0 to 1
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled

  // Starts `clip` from its beginning, replacing what this source's clip was playing.
  void play();
  void stop();
  // Plays a clip once over whatever is playing; stop() leaves it alone.
  void playOneShot(const std::shared_ptr<AudioClip>& oneShot) { playOneShot(oneShot, 1); }
  void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale);
  // Whether `clip` started by play() still sounds (a looping one until stopped).
  bool isPlaying() const;
  // One-shots of this source still sounding.
  int oneShotsPlaying() const;

  // What was started through this source, one-shots included.
  int playCount() const { return playCount_; }
  const std::string& lastClip() const { return lastClip_; }

 protected:
  void onEnable() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  bool ready(const char* what);

  int voice_ = 0;
  std::vector<int> oneShots_;
  int playCount_ = 0;
  std::string lastClip_;
  float appliedVolume_ = -1;
  bool appliedLoop_ = false;
  bool reportedNoClip_ = false;
};

}  // namespace renovo
