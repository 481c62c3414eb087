#pragma once
// Where the game raises alerts: each one is a fresh copy of the "AlertCanvas" template,
// put into the current scene, that goes away by itself when it is done. Created on first
// use, it lives for the whole run.
#include <string>

#include "platform/component.hpp"
#include "services/alert_controller.hpp"

namespace renovo::studio {

class AlertManager : public Component {
  RENOVO_COMPONENT(AlertManager)

  static constexpr const char* TemplateName = "AlertCanvas";

  static AlertManager* SharedInstance();

  // Either callback may be empty.
  void ShowAlertWithText(const std::string& text, AlertControllerOKDelegate okcallback,
                         AlertControllerCancelDelegate cancelCallback);
  // A message with OK alone; the callback may be empty.
  void ShowAlertWithOKButton(const std::string& text, AlertControllerOKDelegate okcallback);
  void ShowAlertWithoutButtonsAndtimeout(const std::string& text, int timeout);

 private:
  // The new alert's controller, or null (and one log line) when there is none to make.
  AlertController* makeAlert(const char* operation);

  static Ref<AlertManager> sharedInstance;
};

}  // namespace renovo::studio
