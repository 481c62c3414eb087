#pragma once
// Swings a door open or shut through its animation triggers "opening" and "closing".
#include "platform/animation.hpp"
#include "platform/reflection.hpp"

namespace renovo::gameplay {

class Door_Handler : public Component {
  RENOVO_COMPONENT(Door_Handler)

  // Toggles the door: the opposite trigger is always reset before the new one is set.
  void OpenItem();

  bool closed() const { return isClose; }

 protected:
  void start() override;

 private:
  bool isClose = true;
  Ref<Animator> anim;
};

}  // namespace renovo::gameplay
