#pragma once
// On each tool object in the player's hand: which tool it is, whether it carries paint,
// and its clean look (the roller goes back to it after painting).
#include <memory>

#include "platform/material.hpp"
#include "gameplay/tool_names.hpp"
#include "platform/reflection.hpp"

namespace renovo::gameplay {

class Tools_Handler : public Component {
  RENOVO_COMPONENT(Tools_Handler)

  // The same members and values as UI_Handler::Tools; tool values pass as plain integers.
  enum class Tools : int {
    EmptyHand = 0,
    SellingMachine = 1,
    Broom = 2,
    PaintRoller = 3,
    Wallpaper = 4,
    FloorTiles = 5,
    GrassCutter = 6,
  };

  Tools toolName = Tools::EmptyHand;
  bool havePaint = false;
  std::shared_ptr<Material> originalMat;  // the clean look, from the scene
  std::shared_ptr<Material> mat;          // a copy of it made on the first frame

 protected:
  void start() override;
};

inline const char* E_name(Tools_Handler::Tools) { return "Tools"; }
inline std::vector<const char*> E_names(Tools_Handler::Tools) { return toolNames(); }

}  // namespace renovo::gameplay

// Scene files may name a tool ("PaintRoller") or give its number.
template <>
struct renovo::FieldTraits<renovo::gameplay::Tools_Handler::Tools>
    : renovo::NamedEnumTraits<renovo::gameplay::Tools_Handler::Tools> {};
