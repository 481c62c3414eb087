#pragma once
// Shows one of two objects after the toggle on its own object: `Menu` while it is on,
// `Panel` while it is off.
#include "platform/component.hpp"

namespace renovo::studio {

class SwitchPanels : public Component {
  RENOVO_COMPONENT(SwitchPanels)

  Ref<GameObject> Menu;
  Ref<GameObject> Panel;

  void OnToggleClick(bool isActive);

 protected:
  void awake() override;
};

}  // namespace renovo::studio
