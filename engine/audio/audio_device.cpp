/*
 * Opens the process's one SDL_mixer output and plays clips on its channels. play gets the clip
 * from chunkFor, converted to the device's format and kept for later plays. The destructor undoes
 * open, and g_open joins the two: a second device is refused while one lives.
 */
#include "engine/audio/audio_device.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

namespace renovo::engine {

namespace {
bool g_open = false;  // SDL_mixer has one output per process
constexpr int kChannels = 32;
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& error) {
  if (g_open) {
    error = "the sound device is already in use by another world";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  // The device may have settled on other values than those requested, and chunkFor converts to
  // what is reported here.
  Mix_QuerySpec(&d->frequency_, &d->format_, &d->channels_);
  Mix_AllocateChannels(kChannels);
  g_open = true;
  return d;
}

AudioDevice::~AudioDevice() {
  // Channels fall silent before the chunks they read are freed, and the chunks go before the mixer
  // closes.
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

Mix_Chunk* AudioDevice::chunkFor(const std::shared_ptr<AudioClip>& clip) {
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
  const auto& samples = clip->samples();
  if (samples.empty()) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(), format_,
                        static_cast<Uint8>(channels_), frequency_) < 0)
    return nullptr;
  const int inBytes = static_cast<int>(samples.size() * sizeof(std::int16_t));
  Chunk c;
  // Holding the clip also keeps its address, the map key, from being reused by another clip that
  // would then get these samples.
  c.clip = clip;
  c.bytes.resize(static_cast<std::size_t>(inBytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(c.bytes.data(), samples.data(), static_cast<std::size_t>(inBytes));
  cvt.buf = c.bytes.data();
  cvt.len = inBytes;
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  c.bytes.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : inBytes));
  // The mixer reads these bytes in place without copying. Moving c into the map keeps the vector's
  // buffer, so the pointer stays valid.
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
  if (!c.chunk) return nullptr;
  return chunks_.emplace(clip.get(), std::move(c)).first->second.chunk;
}

int AudioDevice::play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return -1;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  // Set on each play because a channel keeps the volume of its previous sound.
  if (channel >= 0) setVolume(channel, volume);
  return channel;
}

void AudioDevice::halt(int channel) {
  if (channel >= 0) Mix_HaltChannel(channel);
}

void AudioDevice::setVolume(int channel, float volume) {
  // Adding 0.5 rounds to the nearest step: 0.7 of 128 is 89.6, which becomes 90.
  if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace renovo::engine
