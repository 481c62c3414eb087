#pragma once
// The screen's size in pixels: the window's drawable size in window mode, a virtual
// 1280 x 720 otherwise.
#include "engine/core/world.hpp"

namespace renovo::engine {

class ScreenState : public WorldSystem {
 public:
  explicit ScreenState(World&) {}
  static ScreenState* of(World* world) { return world ? &world->system<ScreenState>() : nullptr; }
  int width = 1280;
  int height = 720;
};

}  // namespace renovo::engine
