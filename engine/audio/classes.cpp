/*
 * Connects sound to the class and resource tables. A clip name becomes folder/name.wav, tried in
 * the order soundFolders gives, and the first regular file is parsed. A null result means that no
 * folder had it; a file that fails to parse throws instead of letting later folders be tried.
 */
#include <filesystem>

#include "engine/audio/audio_system.hpp"
#include "engine/core/builtin_classes.hpp"
#include "engine/core/resource_cache.hpp"
#include "platform/audio.hpp"

namespace renovo::engine {

void registerAudioClasses() {
  AudioSource::staticClass();
  ResourceCache::registerLoader(AudioClip::Kind, [](ResourceCache& cache, const std::string& name) {
    for (const auto& folder : AudioSystem::soundFolders(cache.contentDir())) {
      const std::string path = folder + "/" + name + ".wav";
      if (std::filesystem::is_regular_file(path)) return std::static_pointer_cast<Resource>(AudioSystem::readWav(path));
    }
    return std::shared_ptr<Resource>();
  });
}

}  // namespace renovo::engine
