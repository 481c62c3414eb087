#pragma once
// The world's sound: voices that play clips, on the sound device when one was opened,
// and a record of every sound started, which tests and scripts read.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/audio.hpp"

namespace renovo::engine {

struct StartedSound {
  std::string source;  // the source object's path
  std::string clip;    // the clip's name
  bool oneShot = false;
  bool loop = false;
  float volume = 1;
  std::int64_t frame = 0;
  double time = 0;  // real seconds since start-up
};

class AudioDevice;

class AudioSystem : public System<AudioSystem> {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  // Opens the sound device (window mode calls this). False, with one log line, when there
  // is none; sounds then run silently, as they do headless.
  bool useDevice();
  bool hasDevice() const { return device_ != nullptr; }

  const std::vector<StartedSound>& started() const { return started_; }
  void clearStarted() { started_.clear(); }

  // Voices: 0 is none. A voice sounds until its clip ends (never, when it loops) or it is
  // stopped; time is real time, so a paused game's sounds play on.
  int startVoice(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, StartedSound record);
  void stopVoice(int voice);
  bool voicePlaying(int voice) const;
  void setVoice(int voice, float volume, bool loop);

  // Where clips are looked for, first match winning: this folder when set, then
  // $RENOVO_SOUND_DIR, then "sounds" beside the content folder, then the build tree's
  // generated sounds.
  static void setSoundFolder(std::string folder);
  static std::vector<std::string> soundFolders(const std::string& contentDir);
  // Reads a RIFF WAVE file of 8- or 16-bit PCM; throws std::runtime_error saying why not.
  static std::shared_ptr<AudioClip> readWav(const std::string& path);

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double started = 0;
    bool loop = false;
    float volume = 1;
    int channel = -1;
  };
  double now() const;
  void forget();

  World& world_;
  std::vector<StartedSound> started_;
  std::map<int, Voice> voices_;
  int nextVoice_ = 1;
  std::unique_ptr<AudioDevice> device_;
};

}  // namespace renovo::engine
