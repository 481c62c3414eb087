/*
 * A menu component that asks the open window to close, and switches its own object off on waking
 * if there is none.
 */
#include "engine/window/desktop_quit.hpp"

#include "engine/window/window.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"

namespace renovo::engine {

void DesktopQuit::awake() {
  if (!Window::current()) gameObject().setActive(false);
}

// Only sets a flag; the window stays until its owner drops it.
void DesktopQuit::Quit() {
  Window* window = Window::current();
  if (!window) return;
  log("Quit");
  window->requestClose();
}

const ClassInfo& DesktopQuit::staticClass() {
  static const ClassInfo& info = ClassBuilder<DesktopQuit>("DesktopQuit").op("Quit", &DesktopQuit::Quit).build();
  return info;
}

}  // namespace renovo::engine
