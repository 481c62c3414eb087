/*
 * Runs the subsystems' registrations once per process. Concurrent callers wait in call_once until
 * the first has finished, and a registration that throws leaves the flag unset, so the next call
 * runs them all again.
 */
#include "engine/core/builtin_classes.hpp"

#include <mutex>

#include "engine/core/scene_file.hpp"
#include "platform/game_object.hpp"

namespace renovo::engine {

void registerBuiltinClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerSceneFileLoaders();
    registerPhysicsClasses();
    registerRenderingClasses();
    registerUiClasses();
    registerAnimationClasses();
    registerAudioClasses();
    registerInputClasses();
  });
}

}  // namespace renovo::engine
