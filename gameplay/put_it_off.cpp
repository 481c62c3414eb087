#include "gameplay/put_it_off.hpp"

#include "gameplay/alpha_steps.hpp"

namespace renovo::gameplay {

void Put_it_Off::start() { invoke("StartApplying", delayToStart); }

void Put_it_Off::StartApplying() { startRoutine(ApplyOnItem()); }

Routine Put_it_Off::ApplyOnItem() {
  return fadeAlphaTo(0, {item, time, _alpha}, reported_, "Put_it_Off.StartApplying");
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
