/*
 * Prepares the Animator class and teaches the resource cache to load a controller by name from the
 * content folder's animations directory; a missing file gives a null resource, while malformed
 * content throws out of the loader.
 */
#include <filesystem>

#include "engine/animation/controller.hpp"
#include "engine/core/builtin_classes.hpp"
#include "engine/core/resource_cache.hpp"
#include "platform/animation.hpp"

namespace renovo::engine {

void registerAnimationClasses() {
  Animator::staticClass();
  ResourceCache::registerLoader(AnimatorController::Kind, [](ResourceCache& cache, const std::string& name) {
    const std::string path = cache.contentDir() + "/animations/" + name + ".json";
    if (!std::filesystem::exists(path)) return std::shared_ptr<Resource>();
    return std::static_pointer_cast<Resource>(AnimatorController::readFile(path));
  });
}

}  // namespace renovo::engine
