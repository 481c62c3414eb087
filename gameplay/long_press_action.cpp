/*
 * Times a press on a UI element and turns a long enough one into an action. The pointer handlers
 * start and end the hold, update() adds up frame time while it lasts, and Reset() is the common
 * way out for a release and a completed hold. The aimed item and the tool are looked up at each
 * use, so a change of either during the hold takes effect at once.
 */
#include "gameplay/long_press_action.hpp"

#include "gameplay/interactable_item.hpp"
#include "gameplay/references.hpp"
#include "platform/animation.hpp"
#include "platform/log.hpp"
#include "platform/scene_faults.hpp"
#include "platform/text.hpp"
#include "platform/time.hpp"

namespace renovo::gameplay {
namespace {

GameObject* aimedItem() {
  References* refs = References::sharedInstance.get();
  return refs ? refs->currentInteractingItem.get() : nullptr;
}

// Null when any link of the chain is missing; setWorking() then does nothing and the hold runs
// without a tool animation.
Animator* toolAnimator() {
  References* refs = References::sharedInstance.get();
  GameObject* tool = refs ? refs->currSelectedTool.get() : nullptr;
  return tool ? tool->getComponent<Animator>() : nullptr;
}

}  // namespace

void Long_Press_Action::showIndicator(bool on) {
  Transform* indicator = fillImage ? fillImage->transform().parent() : nullptr;
  if (indicator) indicator->gameObject().setActive(on);
  else reportMissingOnce(reported_, "Long_Press_Action", "fillImage is not set or has no parent");
}

void Long_Press_Action::setWorking(bool on) {
  if (Animator* anim = toolAnimator()) {
    if (on) anim->setTrigger("working");
    else anim->resetTrigger("working");
  }
}

void Long_Press_Action::OnPointerDown(const PointerEventData& /*eventData*/) {
  // A press while aiming at nothing leaves pointerDown false, so update() never counts it.
  if (aimedItem()) {
    showIndicator(true);
    pointerDown = true;
    setWorking(true);
  }
  log("pointerDown");
}

void Long_Press_Action::OnPointerUp(const PointerEventData& /*eventData*/) {
  log("pointerUp");
  // Lifted while aiming at nothing, the hold goes on until it completes.
  if (aimedItem()) Reset();
}

void Long_Press_Action::update() {
  if (!pointerDown) return;
  pointerDownTimmer += Time::deltaTime();
  log("pointerDownTimmer: " + toText(pointerDownTimmer));
  // The comparison is strict: with requiredHoldTime 1 and frames of 0.25 s, the fourth frame
  // reaches exactly 1 and the fifth completes the hold.
  if (pointerDownTimmer > requiredHoldTime) {
    onLongPress.invoke(this);
    // Clearing pointerDown here makes one press act once; the next action needs a new press.
    Reset();
    // What is aimed at now, not when the hold began.
    if (GameObject* item = aimedItem())
      if (auto* interactable = item->getComponent<Interactable_Item>()) interactable->Interact_with_Item();
  }
  if (requiredHoldTime <= 0) reportMissingOnce(reported_, "Long_Press_Action", "requiredHoldTime is not above 0");
  // After a completed hold the timer is already 0, so this writes an empty fill.
  if (fillImage) fillImage->setFillAmount(requiredHoldTime > 0 ? pointerDownTimmer / requiredHoldTime : 0);
}

// May run with no hold active, since a release over an item calls it regardless.
void Long_Press_Action::Reset() {
  pointerDown = false;
  showIndicator(false);
  pointerDownTimmer = 0;
  if (fillImage) fillImage->setFillAmount(0);
  setWorking(false);
}

const ClassInfo& Long_Press_Action::staticClass() {
  static const ClassInfo& info = ClassBuilder<Long_Press_Action>("Long_Press_Action")
                                     .field("requiredHoldTime", &Long_Press_Action::requiredHoldTime)
                                     .field("onLongPress", &Long_Press_Action::onLongPress)
                                     .field("fillImage", &Long_Press_Action::fillImage)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
