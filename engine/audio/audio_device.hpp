#pragma once
// The sound device through SDL2_mixer: one per process, opened only when asked for.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.hpp"

struct Mix_Chunk;

namespace renovo::engine {

class AudioDevice {
 public:
  // Null, with `error` set, when there is no device to open.
  static std::unique_ptr<AudioDevice> open(std::string& error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The channel it plays on, or -1 (out of channels, or the clip cannot be converted).
  int play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop);
  void halt(int channel);
  void setVolume(int channel, float volume);

 private:
  AudioDevice() = default;
  struct Chunk {
    std::shared_ptr<AudioClip> clip;  // kept alive while its samples may sound
    std::vector<unsigned char> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* chunkFor(const std::shared_ptr<AudioClip>& clip);

  int frequency_ = 0;
  unsigned short format_ = 0;
  int channels_ = 0;
  std::map<const AudioClip*, Chunk> chunks_;
};

}  // namespace renovo::engine
