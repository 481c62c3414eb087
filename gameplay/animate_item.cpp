/*
 * Subscribes to a notification at start and answers it by toggling another object's door, then
 * playing the sound of the door's new state.
 */
#include "gameplay/animate_item.hpp"

#include "gameplay/action_sounds.hpp"
#include "gameplay/door_handler.hpp"
#include "services/notification_center.hpp"

namespace renovo::gameplay {

void Animate_Item::start() { studio::NotificationCenter::DefaultCenter()->AddObserver(this, "UseItem"); }

void Animate_Item::UseItem() {
  if (!animObj) return;
  if (auto* doorHandler = animObj->getComponent<Door_Handler>()) {
    // Toggled before the sound is chosen, because closed() must tell the new state: a closed door
    // opens here and then plays DoorOpen.
    doorHandler->OpenItem();
    // Worked from afar, the door tells the player so.
    ActionSounds::play(doorHandler->closed() ? ActionSounds::Action::DoorClose : ActionSounds::Action::DoorOpen);
  }
}

const ClassInfo& Animate_Item::staticClass() {
  static const ClassInfo& info = ClassBuilder<Animate_Item>("Animate_Item")
                                     .field("animObj", &Animate_Item::animObj)
                                     .op("UseItem", &Animate_Item::UseItem)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
