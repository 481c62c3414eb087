#include "engine/builtin_classes.hpp"

namespace renovo::engine {

void registerAnimationClasses() {}

}  // namespace renovo::engine
