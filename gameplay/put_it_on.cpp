/*
 * Runs a delayed alpha fade as a routine: start schedules StartApplying, which starts ApplyOnItem,
 * and fadeAlphaTo does the stepping.
 */
#include "gameplay/put_it_on.hpp"

#include "gameplay/alpha_steps.hpp"

namespace renovo::gameplay {

// Must stay the same text as the op registered in staticClass.
void Put_it_On::start() { invoke("StartApplying", delayToStart); }

void Put_it_On::StartApplying() { startRoutine(ApplyOnItem()); }

Routine Put_it_On::ApplyOnItem() {
  // reported_ is a member, so every fade this component starts shares the one flag.
  return fadeAlphaTo(255, {item, time, _alpha}, reported_, "Put_it_On.StartApplying");
}

const ClassInfo& Put_it_On::staticClass() {
  static const ClassInfo& info = ClassBuilder<Put_it_On>("Put_it_On")
                                     .field("item", &Put_it_On::item)
                                     .field("time", &Put_it_On::time)
                                     .field("_alpha", &Put_it_On::_alpha)
                                     .field("delayToStart", &Put_it_On::delayToStart)
                                     .op("StartApplying", &Put_it_On::StartApplying)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
