/*
 * Fades an item out by lowering the alpha of its material's colour step by step. start() schedules
 * StartApplying() after delayToStart, and the routine it launches then repeats a step and a wait
 * until alpha reaches 0.
 */
#include "gameplay/put_it_off.hpp"

#include <algorithm>
#include <string>

#include "gameplay/alpha_steps.hpp"
#include "platform/log.hpp"
#include "platform/scene_faults.hpp"

namespace renovo::gameplay {

// The method is named by text, so renaming it means changing this string and the op in
// staticClass() too.
void Put_it_Off::start() { invoke("StartApplying", delayToStart); }

void Put_it_Off::StartApplying() { startRoutine(ApplyOnItem()); }

Routine Put_it_Off::ApplyOnItem() {
  std::shared_ptr<Material> material = ownMaterialOf(item.get());
  if (!material) {
    reportMissingOnce(reported_, "Put_it_Off.StartApplying", "item has no mesh renderer with a material");
    co_return;
  }
  // Read once: changes others make to the colour meanwhile are overwritten.
  Rgba32 temp = toRgba32(material->getColor("_Color"));
  // An item already at alpha 0 is left alone. _alpha has to be above 0, or the loop has no end.
  while (temp.a != 0) {
    log("temp.a==" + std::to_string(temp.a));
    // Clamped before the narrowing cast: from 255 in steps of 100 alpha goes 155, 55, 0, where an
    // unclamped -45 would wrap to 211.
    temp.a = static_cast<std::uint8_t>(std::max(0, temp.a - _alpha));
    // Looked up again: the item may have lost its renderer while the routine waited.
    material = ownMaterialOf(item.get());
    if (!material) co_return;
    material->setColor("_Color", fromRgba32(temp));
    co_await Wait::seconds(time);
  }
}

const ClassInfo& Put_it_Off::staticClass() {
  static const ClassInfo& info = ClassBuilder<Put_it_Off>("Put_it_Off")
                                     .field("item", &Put_it_Off::item)
                                     .field("time", &Put_it_Off::time)
                                     .field("_alpha", &Put_it_Off::_alpha)
                                     .field("delayToStart", &Put_it_Off::delayToStart)
                                     .op("StartApplying", &Put_it_Off::StartApplying)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
