#pragma once
// fades an object in: a set delay after its first frame (or when the scene calls StartApplying) it
// steps the alpha of the item's "_Color" by `_alpha` in 8-bit units every `time` seconds
// of game time until it reaches 255. Each step adds alpha and logs "temp.a==" with the alpha before it.
#include <cstdint>

#include "platform/reflection.hpp"

namespace renovo::gameplay {

class Put_it_On : public Component {
  RENOVO_COMPONENT(Put_it_On)

  Ref<GameObject> item;     // carries a mesh renderer whose material has "_Color"
  float time = 0;           // seconds after each step
  std::uint8_t _alpha = 0;  // 0 to 255 per step
  float delayToStart = 0;   // seconds from the first frame

  // Starts a fade beside any that runs already.
  void StartApplying();

 protected:
  void start() override;

 private:
  Routine ApplyOnItem();
  bool reported_ = false;
};

}  // namespace renovo::gameplay
