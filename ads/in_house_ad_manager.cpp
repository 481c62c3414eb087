/*
 * Creates the full-screen ad view from its template, on request or after a delay set in the scene,
 * and keeps one shared manager that is made when first asked for.
 */
#include "ads/in_house_ad_manager.hpp"

#include "platform/game_object.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"

namespace renovo::ads {

Ref<InHouseAdManager> InHouseAdManager::sharedInstance;

InHouseAdManager* InHouseAdManager::SharedInstance() {
  if (!sharedInstance) {
    GameObject* holder = GameObject::create("InHouseAdManager");
    sharedInstance = holder->addComponent<InHouseAdManager>();
  }
  return sharedInstance.get();
}

void InHouseAdManager::awake() {
  // The first to wake is shared. A later one is not destroyed and still runs its own start.
  if (!sharedInstance) sharedInstance = this;
}

void InHouseAdManager::start() {
  // Zero counts as a delay, so it does schedule the ad; the default of -1 does not.
  if (showFullScreenAdAfter >= 0) invoke("ShowFullScreenAd", showFullScreenAdAfter);
}

void InHouseAdManager::ShowFullScreenAd() {
  // The loader has said so in the log when the template is missing.
  if (auto canvas = Resources::load<Template>("InHouseFullScreenAdCanvas")) instantiate(*canvas);
}

const ClassInfo& InHouseAdManager::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<InHouseAdManager>("InHouseAdManager")
          .field("showFullScreenAdAfter", &InHouseAdManager::showFullScreenAdAfter)
          .op("ShowFullScreenAd", &InHouseAdManager::ShowFullScreenAd)
          .build();
  return info;
}

}  // namespace renovo::ads
