#include "services/classes.hpp"

#include "services/app_review_manager.hpp"
#include "services/ios_transparency_tracking_manager.hpp"
#include "services/notification_center.hpp"
#include "services/vantor_settings.hpp"

namespace renovo::studio {

void registerStudioServiceClasses() {
  NotificationCenter::staticClass();
  AppReviewManager::staticClass();
  IOSTransparencyTrackingManager::staticClass();
  VantorSettings::staticClass();
}

}  // namespace renovo::studio
