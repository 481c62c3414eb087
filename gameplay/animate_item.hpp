#pragma once
// Relays a "UseItem" notification to the door of another object.
#include "platform/reflection.hpp"

namespace renovo::gameplay {

class Animate_Item : public Component {
  RENOVO_COMPONENT(Animate_Item)

  Ref<GameObject> animObj;  // the object whose door this prop works

  // Every "UseItem" notification: toggles animObj's door, if it has one.
  void UseItem();

 protected:
  void start() override;
};

}  // namespace renovo::gameplay
