/*
 * Registers the target lists of GamepadShortcuts for reflection under their field names.
 * UiSystem::pressShortcuts reaches the same lists through the kShortcutFields table, which pairs
 * each with a pad button, so a list added here does nothing until that table has it too.
 */
#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo {

const ClassInfo& GamepadShortcuts::staticClass() {
  static const ClassInfo& info = ClassBuilder<GamepadShortcuts>("GamepadShortcuts")
                                     .field("b", &GamepadShortcuts::b)
                                     .field("x", &GamepadShortcuts::x)
                                     .field("y", &GamepadShortcuts::y)
                                     .field("start", &GamepadShortcuts::start)
                                     .field("leftShoulder", &GamepadShortcuts::leftShoulder)
                                     .field("rightShoulder", &GamepadShortcuts::rightShoulder)
                                     .field("rightStick", &GamepadShortcuts::rightStick)
                                     .build();
  return info;
}

}  // namespace renovo
