/*
 * Wires a toggle's value changes to a pair of objects so that each change makes one active and the
 * other inactive.
 */
#include "services/switch_panels.hpp"

#include "platform/game_object.hpp"
#include "platform/reflection.hpp"
#include "platform/scene_faults.hpp"
#include "platform/ui.hpp"

namespace renovo::studio {

// Only subscribes: the panels keep the state they already have until the toggle's first change,
// because its current value is not applied here.
void SwitchPanels::awake() {
  auto* toggle = getComponent<Toggle>();
  if (!toggle) {
    reportMissing("SwitchPanels", gameObject().path() + " has no Toggle; its panels never switch");
    return;
  }
  // The toggle may outlive this component on the same object.
  const Ref<SwitchPanels> self(this);
  toggle->onValueChanged.addListener([self](bool on) {
    if (self) self->OnToggleClick(on);
  });
}

void SwitchPanels::OnToggleClick(bool isActive) {
  // Either reference may be unset; the other object still follows the toggle.
  if (Menu) Menu->setActive(isActive);
  if (Panel) Panel->setActive(!isActive);
}

const ClassInfo& SwitchPanels::staticClass() {
  static const ClassInfo& info = ClassBuilder<SwitchPanels>("SwitchPanels")
                                     .field("Menu", &SwitchPanels::Menu)
                                     .field("Panel", &SwitchPanels::Panel)
                                     .op("OnToggleClick", &SwitchPanels::OnToggleClick)
                                     .build();
  return info;
}

}  // namespace renovo::studio
