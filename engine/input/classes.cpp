#include "engine/core/builtin_classes.hpp"

namespace renovo::engine {

void registerInputClasses() {}

}  // namespace renovo::engine
