#include "services/classes.hpp"

#include "services/app_review_manager.hpp"
#include "services/ios_transparency_tracking_manager.hpp"
#include "services/notification_center.hpp"

namespace renovo::studio {

void registerStudioServiceClasses() {
  NotificationCenter::staticClass();
  AppReviewManager::staticClass();
  IOSTransparencyTrackingManager::staticClass();
}

}  // namespace renovo::studio
