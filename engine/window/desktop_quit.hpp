#pragma once
// The menu's Quit button on the desktop: closes the game's window. A phone has no such
// button, nor does play without a window, so there the button hides itself.
#include "platform/component.hpp"

namespace renovo::engine {

class DesktopQuit : public Component {
  RENOVO_COMPONENT(DesktopQuit)
  // Hides the object when no window is open.
  void awake() override;
  void Quit();
};

}  // namespace renovo::engine
