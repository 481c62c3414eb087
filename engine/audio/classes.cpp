#include "engine/builtin_classes.hpp"

namespace renovo::engine {

void registerAudioClasses() {}

}  // namespace renovo::engine
