#include "engine/core/builtin_classes.hpp"

#include <mutex>

namespace renovo::engine {

void registerBuiltinClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerPhysicsClasses();
    registerRenderingClasses();
    registerUiClasses();
    registerAnimationClasses();
    registerAudioClasses();
    registerInputClasses();
  });
}

}  // namespace renovo::engine
