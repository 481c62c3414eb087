/*
 * Shows an alert with buttons, or a notice that ends by itself, and then removes it. The Show
 * methods write the text and activate the view, and the ones with buttons also keep the callbacks.
 * A button press or the timed hideAlert ends in close, which hides the view, runs the callback it
 * was given and destroys the whole object after a delay.
 */
#include "services/alert_controller.hpp"

#include "platform/scene_faults.hpp"

namespace renovo::studio {

void AlertController::setText(const std::string& text) {
  if (AlertTextView) AlertTextView->text = text;
  else reportMissing("AlertController", "AlertTextView is not set; the alert shows no text");
}

void AlertController::ShowAlert(const std::string& text, AlertControllerOKDelegate okcallback,
                                AlertControllerCancelDelegate cancelcallback) {
  setText(text);
  // Both callbacks are replaced on each call, so a null one clears what an earlier alert left.
  okCallback = std::move(okcallback);
  cancelCallback = std::move(cancelcallback);
  if (AlertView) AlertView->setActive(true);
}

void AlertController::ShowAlertWithOKButton(const std::string& text, AlertControllerOKDelegate okcallback) {
  ShowAlert(text, std::move(okcallback), nullptr);
  if (CancelButton) CancelButton->gameObject().setActive(false);
  // With Cancel hidden, x = 0 puts the OK button's pivot level with its anchors; y stays as laid
  // out.
  if (auto* place = OKButton ? OKButton->getComponent<RectLayout>() : nullptr) place->anchoredPosition.x = 0;
}

void AlertController::ShowAlertWithoutButtonsAndtimeout(const std::string& text, int timeout) {
  setText(text);
  if (AlertView) AlertView->setActive(true);
  if (OKButton) OKButton->gameObject().setActive(false);
  if (CancelButton) CancelButton->gameObject().setActive(false);
  // With nothing to press, a notice keeps no input from the game, also while it waits out
  // a pause (its time is game time).
  if (auto* modal = AlertView ? AlertView->getComponent<ModalPanel>() : nullptr) modal->setEnabled(false);
  // Without an enabled hit-tester the canvas ignores pointers, so touches reach what lies below
  // the notice.
  if (auto* pointers = getComponent<CanvasHitTester>()) pointers->setEnabled(false);
  invoke("hideAlert", static_cast<float>(timeout));
}

void AlertController::close(const std::function<void()>& callback) {
  if (AlertView) AlertView->setActive(false);
  // The callback may destroy this object, so the reference is tested before members are used
  // again.
  const Ref<AlertController> self(this);
  // A copy: the callback may show another alert or replace this one's callbacks.
  if (callback) {
    const auto run = callback;
    run();
  }
  if (self) destroy(&gameObject(), DestroyDelay);
}

void AlertController::OKButtonPressed() { close(okCallback); }
void AlertController::CancelButtonPressed() { close(cancelCallback); }
// A timeout counts as neither answer: the empty function makes close skip the callback step.
void AlertController::hideAlert() { close(nullptr); }

const ClassInfo& AlertController::staticClass() {
  // Built once, on the first call; the name "hideAlert" must match the string passed to invoke.
  static const ClassInfo& info = ClassBuilder<AlertController>("AlertController")
                                     .field("AlertView", &AlertController::AlertView)
                                     .field("OKButton", &AlertController::OKButton)
                                     .field("CancelButton", &AlertController::CancelButton)
                                     .field("AlertTextView", &AlertController::AlertTextView)
                                     .op("OKButtonPressed", &AlertController::OKButtonPressed)
                                     .op("CancelButtonPressed", &AlertController::CancelButtonPressed)
                                     .op("hideAlert", &AlertController::hideAlert)
                                     .build();
  return info;
}

}  // namespace renovo::studio
