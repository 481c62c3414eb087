#include "engine/builtin_classes.hpp"

namespace renovo::engine {

void registerUiClasses() {}

}  // namespace renovo::engine
