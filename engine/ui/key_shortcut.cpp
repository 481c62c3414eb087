/*
 * Registers the data of a KeyShortcut for reflection; lastClicked, which UiSystem::noteClick
 * writes as buttons are clicked, is not among the registered fields.
 */
#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo {

const ClassInfo& KeyShortcut::staticClass() {
  static const ClassInfo& info = ClassBuilder<KeyShortcut>("KeyShortcut")
                                     .field("key", &KeyShortcut::key)
                                     .field("targets", &KeyShortcut::targets)
                                     .field("step", &KeyShortcut::step)
                                     .build();
  return info;
}

}  // namespace renovo
