// Which modal panel takes the input. Panels add themselves when they first come on, so
// asking costs nothing while none shows: the game's Input reads ask every frame.
#include <algorithm>
#include <vector>

#include "engine/ui/ui_tree.hpp"
#include "platform/ui.hpp"

namespace renovo {

namespace {
std::vector<Ref<ModalPanel>>& knownPanels() {
  static std::vector<Ref<ModalPanel>> panels;
  return panels;
}

// The root canvas a shown panel sits on, or null while it does not show.
Canvas* shownOn(const ModalPanel& panel) {
  if (!panel.isActiveAndEnabled()) return nullptr;
  Canvas* canvas = engine::ui::rootCanvasOf(panel.gameObject());
  return canvas && canvas->enabled() ? canvas : nullptr;
}

std::ptrdiff_t indexIn(const std::vector<Canvas*>& order, const Canvas* canvas) {
  auto at = std::find(order.begin(), order.end(), canvas);
  return at == order.end() ? -1 : at - order.begin();
}
}  // namespace

void ModalPanel::onEnable() {
  auto& panels = knownPanels();
  std::erase_if(panels, [](const Ref<ModalPanel>& p) { return !p; });
  if (std::find(panels.begin(), panels.end(), this) == panels.end()) panels.emplace_back(this);
}

const ClassInfo& ModalPanel::staticClass() {
  static const ClassInfo& info = ClassBuilder<ModalPanel>("ModalPanel").build();
  return info;
}

ModalPanel* EventSystem::shownModal() {
  std::vector<ModalPanel*> shown;
  for (const Ref<ModalPanel>& p : knownPanels())
    if (ModalPanel* panel = p.get(); panel && shownOn(*panel)) shown.push_back(panel);
  if (shown.size() <= 1) return shown.empty() ? nullptr : shown.front();
  const auto order = engine::ui::rootCanvasesInOrder();
  return *std::max_element(shown.begin(), shown.end(), [&](ModalPanel* a, ModalPanel* b) {
    return indexIn(order, shownOn(*a)) < indexIn(order, shownOn(*b));
  });
}

bool EventSystem::isHeldByModal(const GameObject& uiObject) {
  ModalPanel* modal = shownModal();
  if (!modal) return false;
  const auto order = engine::ui::rootCanvasesInOrder();
  const std::ptrdiff_t own = indexIn(order, engine::ui::rootCanvasOf(uiObject));
  return own < 0 || own < indexIn(order, shownOn(*modal));
}

}  // namespace renovo
