#pragma once
// Runs one alert made from the "AlertCanvas" template: a message with OK and Cancel and
// the caller's callbacks, or a message alone that hides itself after some seconds. The
// view hides at once and the alert's object goes a second later.
#include <functional>
#include <string>

#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo::studio {

using AlertControllerOKDelegate = std::function<void()>;
using AlertControllerCancelDelegate = std::function<void()>;

class AlertController : public Component {
  RENOVO_COMPONENT(AlertController)

  static constexpr float DestroyDelay = 1;  // seconds of game time

  Ref<GameObject> AlertView;
  Ref<Button> OKButton;
  Ref<Button> CancelButton;
  Ref<Text> AlertTextView;

  void ShowAlert(const std::string& text, AlertControllerOKDelegate okcallback,
                 AlertControllerCancelDelegate cancelcallback);
  // A message to acknowledge: OK alone, in the middle where both buttons stood.
  void ShowAlertWithOKButton(const std::string& text, AlertControllerOKDelegate okcallback);
  // `timeout` in whole seconds of game time; a timed notice has no buttons.
  void ShowAlertWithoutButtonsAndtimeout(const std::string& text, int timeout);
  void OKButtonPressed();
  void CancelButtonPressed();
  void hideAlert();

 private:
  void close(const std::function<void()>& callback);
  void setText(const std::string& text);

  AlertControllerOKDelegate okCallback;
  AlertControllerCancelDelegate cancelCallback;
};

}  // namespace renovo::studio
