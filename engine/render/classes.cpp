#include "engine/builtin_classes.hpp"

namespace renovo::engine {

void registerRenderingClasses() {}

}  // namespace renovo::engine
