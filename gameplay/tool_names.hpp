#pragma once
// The tool names both Tools enumerations go by in scene files and scripts, in value order.
#include <vector>

#include "platform/ui.hpp"

namespace renovo::gameplay {

inline std::vector<const char*> toolNames() {
  return {"EmptyHand", "SellingMachine", "Broom", "PaintRoller", "Wallpaper", "FloorTiles", "GrassCutter"};
}

}  // namespace renovo::gameplay
