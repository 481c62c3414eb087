/*
 * Tracks sounds as voices timed by the world's clock, so whether one is playing can be told
 * without a device. startVoice logs the start, stores a voice and, if useDevice has opened a
 * device, plays it there; stopVoice and setVoice reach that sound through the voice's channel. A
 * channel of -1 means the voice has no hold on the device. The folder functions list where sounds
 * may be found.
 */
#include "engine/audio/audio_system.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/audio/audio_device.hpp"
#include "platform/log.hpp"

namespace renovo::engine {

namespace {
std::mutex g_folderMutex;
std::string& explicitFolder() {
  static std::string folder;
  return folder;
}
}  // namespace

// Compiled in for the build tree (engine/audio/generated_sounds.cpp).
const char* generatedSoundFolder();

AudioSystem::AudioSystem(World& world) : world_(world) {}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::useDevice() {
  if (device_) return true;
  std::string error;
  // After a failure device_ stays null, so a later call tries again.
  device_ = AudioDevice::open(error);
  if (!device_) log("No sound device (" + error + "): sounds run silently");
  return device_ != nullptr;
}

double AudioSystem::now() const { return world_.clock().realTime; }

void AudioSystem::forget() {
  for (auto it = voices_.begin(); it != voices_.end();)
    it = voicePlaying(it->first) ? std::next(it) : voices_.erase(it);
}

int AudioSystem::startVoice(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, StartedSound record) {
  if (!clip) return 0;
  // This is a point for clearing out finished voices, not a limit: those still playing stay.
  if (voices_.size() > 64) forget();
  record.clip = clip->name();
  record.loop = loop;
  record.volume = volume;
  record.frame = world_.clock().frame;
  record.time = now();
  started_.push_back(std::move(record));
  // Drops the oldest entries in one block, so 100001 become 50001 and the costly shift is rare.
  if (started_.size() > 100000) started_.erase(started_.begin(), started_.begin() + 50000);

  Voice v;
  v.clip = clip;
  v.started = now();
  v.loop = loop;
  v.volume = volume;
  if (device_) {
    v.channel = device_->play(clip, volume, loop);
    // A channel is reused once its sound ends: only its newest voice may halt it.
    if (v.channel >= 0)
      for (auto& [id, other] : voices_)
        if (other.channel == v.channel) other.channel = -1;
  }
  const int id = nextVoice_++;
  voices_.emplace(id, std::move(v));
  return id;
}

void AudioSystem::stopVoice(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (device_ && it->second.channel >= 0) device_->halt(it->second.channel);
  voices_.erase(it);
}

bool AudioSystem::voicePlaying(int voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  const Voice& v = it->second;
  // A loop has no end time, but one over an empty clip never counts as playing.
  if (v.loop) return v.clip->length() > 0;
  return now() < v.started + v.clip->length();
}

void AudioSystem::setVoice(int voice, float volume, bool loop) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  if (loop != v.loop) {
    // Ending a loop lets the current pass finish; starting one keeps the sound going.
    double elapsed = now() - v.started;
    double len = v.clip->length();
    // Whole passes are removed from the elapsed time. With a 2 s clip and 7 s elapsed, 3 passes
    // take 6 s, so the start moves to 1 s ago and the voice counts as playing for 1 s more. The
    // len check avoids dividing by zero.
    if (v.loop && len > 0) v.started = now() - (elapsed - len * static_cast<double>(static_cast<long long>(elapsed / len)));
    v.loop = loop;
  }
  if (volume != v.volume) {
    v.volume = volume;
    if (device_ && v.channel >= 0) device_->setVolume(v.channel, volume);
  }
}

void AudioSystem::setSoundFolder(std::string folder) {
  std::lock_guard lock(g_folderMutex);
  explicitFolder() = std::move(folder);
}

// Returns candidates in order: the folder set by code, the environment's, the one beside the
// content folder, the one inside it, then the built one. None is checked for existence.
std::vector<std::string> AudioSystem::soundFolders(const std::string& contentDir) {
  std::vector<std::string> out;
  {
    std::lock_guard lock(g_folderMutex);
    if (!explicitFolder().empty()) out.push_back(explicitFolder());
  }
  if (const char* env = std::getenv("RENOVO_SOUND_DIR"); env && *env) out.emplace_back(env);
  std::filesystem::path content = std::filesystem::path(contentDir).lexically_normal();
  // A trailing slash leaves an empty last part: "game/content/" must become "game/content", or its
  // parent would be the content folder itself and not "game".
  if (content.filename().empty()) content = content.parent_path();
  out.push_back((content.parent_path() / "sounds").string());
  out.push_back((content / "sounds").string());
  if (const char* built = generatedSoundFolder(); built && *built) out.emplace_back(built);
  return out;
}

}  // namespace renovo::engine
