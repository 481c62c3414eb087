#pragma once
// The screen's size in pixels: the window's drawable size in window mode, a virtual
// 1280 x 720 otherwise.
#include "engine/core/world.hpp"

namespace renovo::engine {

class ScreenState : public System<ScreenState> {
 public:
  explicit ScreenState(World&) {}
  int width = 1280;
  int height = 720;
};

}  // namespace renovo::engine
