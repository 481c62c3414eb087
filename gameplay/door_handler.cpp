/*
 * Toggles a door by firing one of two animator triggers and flipping a flag of its own, which is
 * the state that closed() reports.
 */
#include "gameplay/door_handler.hpp"

#include "platform/scene_faults.hpp"

namespace renovo::gameplay {

void Door_Handler::start() { anim = getComponent<Animator>(); }

void Door_Handler::OpenItem() {
  // The open button may reach a door before its first frame.
  if (!anim) anim = getComponent<Animator>();
  // Returns before isClose changes, so the flag does not drift from a door that cannot move.
  if (!anim) {
    reportMissing("Door_Handler.OpenItem", gameObject().name() + " has no Animator");
    return;
  }
  if (isClose) {
    // Cleared so that a closing still pending from the last press cannot act after this opening.
    anim->resetTrigger("closing");
    anim->setTrigger("opening");
    isClose = false;
  } else {
    anim->resetTrigger("opening");
    anim->setTrigger("closing");
    isClose = true;
  }
}

const ClassInfo& Door_Handler::staticClass() {
  static const ClassInfo& info = ClassBuilder<Door_Handler>("Door_Handler")
                                     .readOnly("isClose", &Door_Handler::isClose)
                                     .op("OpenItem", &Door_Handler::OpenItem)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
