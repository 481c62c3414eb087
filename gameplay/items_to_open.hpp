#pragma once
// A prop that opens: it plays its opening animation or, without an animation player (a
// drawer, say), swings about its vertical axis to 90 degrees and back. A prop with an id
// other than 0 opens once: it loses its tag and tells the "UseItem" observers.
#include <string>

#include "platform/reflection.hpp"

namespace renovo::gameplay {

class Items_to_Open : public Component {
  RENOVO_COMPONENT(Items_to_Open)

  // Yaw of an open swing, and the share of the swing each frame adds.
  static constexpr float OpenAngle = 90;
  static constexpr float SwingStep = 0.05f;

  std::string name;  // a label for the scene's designer
  bool isOpen = false;
  bool isClose = false;
  int id = 0;

  void OpenItem();

  bool swinging() const { return lerpStart; }

 protected:
  void start() override;
  void update() override;

 private:
  // The swing runs from start_ to end in degrees of yaw, counter from 0 to 1. (The first
  // frame step is start(), hence the underscore.)
  bool lerpStart = false;
  float start_ = 0;
  float end = 0;
  float counter = 0;
};

}  // namespace renovo::gameplay
