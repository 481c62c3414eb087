/*
 * Calls staticClass() on each studio service for its side effect, the building of the class
 * description, so that a class left out here would stay undescribed until something else first
 * called its staticClass().
 */
#include "services/classes.hpp"

#include "services/alert_controller.hpp"
#include "services/alert_manager.hpp"
#include "services/app_review_manager.hpp"
#include "services/ios_transparency_tracking_manager.hpp"
#include "services/local_notification_manager.hpp"
#include "services/notification_center.hpp"
#include "services/switch_panels.hpp"
#include "services/user_profile_controller.hpp"
#include "services/vantor_settings.hpp"

namespace renovo::studio {

void registerStudioServiceClasses() {
  NotificationCenter::staticClass();
  AppReviewManager::staticClass();
  IOSTransparencyTrackingManager::staticClass();
  VantorSettings::staticClass();
  LocalNotificationManager::staticClass();
  AlertManager::staticClass();
  AlertController::staticClass();
  UserProfileController::staticClass();
  SwitchPanels::staticClass();
}

}  // namespace renovo::studio
