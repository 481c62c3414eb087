/*
 * Keeps one component on a holder object that outlives scene changes, creating it when first asked
 * for, while the request it offers has an empty body.
 */
#include "services/ios_transparency_tracking_manager.hpp"

#include "platform/game_object.hpp"
#include "platform/reflection.hpp"

namespace renovo::studio {

Ref<IOSTransparencyTrackingManager> IOSTransparencyTrackingManager::sharedInstance;

IOSTransparencyTrackingManager* IOSTransparencyTrackingManager::SharedInstance() {
  // Empty on the first call; a later call finds the same component and creates nothing.
  if (!sharedInstance) {
    GameObject* holder = GameObject::create("IOSTransparencyTrackingManager");
    sharedInstance = holder->addComponent<IOSTransparencyTrackingManager>();
    // Takes the holder out of the scene's lifetime, so the stored reference stays valid after a
    // scene change.
    keepAcrossScenes(holder);
  }
  return sharedInstance.get();
}

// Android has no tracking-consent prompt.
void IOSTransparencyTrackingManager::RequestTracking() {}

const ClassInfo& IOSTransparencyTrackingManager::staticClass() {
  static const ClassInfo& info = ClassBuilder<IOSTransparencyTrackingManager>("IOSTransparencyTrackingManager")
                                     .op("RequestTracking", &IOSTransparencyTrackingManager::RequestTracking)
                                     .build();
  return info;
}

}  // namespace renovo::studio
