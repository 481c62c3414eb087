/*
 * Turns each request for an alert into a fresh copy of the template and hands the text and
 * callbacks to the controller found on that copy. The public calls differ only in the controller
 * method they end in; each passes its own name to makeAlert, so a report of a missing controller
 * names the call behind it. When makeAlert gives null, the call returns without showing anything
 * and the callbacks are never run.
 */
#include "services/alert_manager.hpp"

#include <string>

#include "platform/game_object.hpp"
#include "platform/resources.hpp"
#include "platform/scene_faults.hpp"

namespace renovo::studio {

Ref<AlertManager> AlertManager::sharedInstance;

AlertManager* AlertManager::SharedInstance() {
  if (!sharedInstance) {
    GameObject* holder = GameObject::create("AlertManager");
    sharedInstance = holder->addComponent<AlertManager>();
    // Without this the holder would go with the scene it was created in.
    keepAcrossScenes(holder);
  }
  return sharedInstance.get();
}

AlertController* AlertManager::makeAlert(const char* operation) {
  // A missing template is the resource loader's one line; nothing else happens.
  const auto canvas = Resources::load<Template>(TemplateName);
  if (!canvas) return nullptr;
  GameObject* alert = instantiate(*canvas);
  if (!alert) return nullptr;
  if (auto* controller = alert->getComponent<AlertController>()) return controller;
  reportMissing(std::string("AlertManager.") + operation,
                std::string("the template ") + TemplateName + " has no AlertController");
  // The copy is already in the scene by now; left there, it would have no controller to hide or
  // remove it.
  destroy(alert);
  return nullptr;
}

void AlertManager::ShowAlertWithText(const std::string& text, AlertControllerOKDelegate okcallback,
                                     AlertControllerCancelDelegate cancelCallback) {
  if (AlertController* c = makeAlert("ShowAlertWithText"))
    c->ShowAlert(text, std::move(okcallback), std::move(cancelCallback));
}

void AlertManager::ShowAlertWithOKButton(const std::string& text, AlertControllerOKDelegate okcallback) {
  if (AlertController* c = makeAlert("ShowAlertWithOKButton")) c->ShowAlertWithOKButton(text, std::move(okcallback));
}

void AlertManager::ShowAlertWithoutButtonsAndtimeout(const std::string& text, int timeout) {
  if (AlertController* c = makeAlert("ShowAlertWithoutButtonsAndtimeout"))
    c->ShowAlertWithoutButtonsAndtimeout(text, timeout);
}

const ClassInfo& AlertManager::staticClass() {
  static const ClassInfo& info = ClassBuilder<AlertManager>("AlertManager").build();
  return info;
}

}  // namespace renovo::studio
