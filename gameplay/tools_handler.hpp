#pragma once
// On each tool object in the player's hand: which tool it is, whether it carries paint,
// and its clean look (the roller goes back to it after painting).
#include <memory>

#include "gameplay/tools.hpp"
#include "platform/material.hpp"
#include "platform/reflection.hpp"

namespace renovo::gameplay {

class Tools_Handler : public Component {
  RENOVO_COMPONENT(Tools_Handler)

  using Tools = gameplay::Tools;

  Tools toolName = Tools::EmptyHand;
  bool havePaint = false;
  std::shared_ptr<Material> originalMat;  // the clean look, from the scene
  std::shared_ptr<Material> mat;          // a copy of it made on the first frame

 protected:
  void start() override;
};

}  // namespace renovo::gameplay
