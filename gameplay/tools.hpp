#pragma once
// The tools the player holds, by the number that the tool bar, References.tools and the
// selected-tool state give them. Scene files and scripts may name a tool ("PaintRoller")
// or give its number.
#include <vector>

#include "platform/ui.hpp"

namespace renovo::gameplay {

enum class Tools : int {
  EmptyHand = 0,
  SellingMachine = 1,
  Broom = 2,
  PaintRoller = 3,
  Wallpaper = 4,
  FloorTiles = 5,
  GrassCutter = 6,
};

// The names in value order.
inline std::vector<const char*> toolNames() {
  return {"EmptyHand", "SellingMachine", "Broom", "PaintRoller", "Wallpaper", "FloorTiles", "GrassCutter"};
}

inline const char* E_name(Tools) { return "Tools"; }
inline std::vector<const char*> E_names(Tools) { return toolNames(); }

}  // namespace renovo::gameplay

template <>
struct renovo::FieldTraits<renovo::gameplay::Tools> : renovo::NamedEnumTraits<renovo::gameplay::Tools> {};
