// Stands in until the renderer's window mode lands.
#include "app/window_mode.hpp"

#include <iostream>

namespace renovo::app {

int runWindowMode(const AppOptions&) {
  std::cerr << "Window mode is not available in this build.\n";
  return 2;
}

}  // namespace renovo::app
