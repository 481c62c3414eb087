#include "engine/core/builtin_classes.hpp"
#include "engine/window/desktop_quit.hpp"

namespace renovo::engine {

void registerInputClasses() {
  // The desktop's own control: the menu's Quit.
  DesktopQuit::staticClass();
}

}  // namespace renovo::engine
