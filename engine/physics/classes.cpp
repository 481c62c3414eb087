#include "engine/builtin_classes.hpp"

namespace renovo::engine {

void registerPhysicsClasses() {}

}  // namespace renovo::engine
