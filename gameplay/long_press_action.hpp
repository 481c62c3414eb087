#pragma once
// The hold-to-act button: held while an item is aimed at, it shows a filling indicator and
// plays the tool's "working" animation; a hold longer than requiredHoldTime fires the
// scene's onLongPress and then acts on whatever is aimed at by then.
#include "platform/callbacks.hpp"
#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo::gameplay {

class Long_Press_Action : public Component, public PointerDownHandler, public PointerUpHandler {
  RENOVO_COMPONENT(Long_Press_Action)

  float requiredHoldTime = 1;  // seconds a hold must exceed; above 0
  CallbackList onLongPress;

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;

  bool holding() const { return pointerDown; }
  float heldFor() const { return pointerDownTimmer; }

 protected:
  void update() override;

 private:
  void Reset();
  void showIndicator(bool on);
  void setWorking(bool on);

  bool pointerDown = false;
  float pointerDownTimmer = 0;
  Ref<Image> fillImage;  // its parent is the indicator shown during a hold
  bool reported_ = false;
};

}  // namespace renovo::gameplay
