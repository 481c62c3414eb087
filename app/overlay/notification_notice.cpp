#include "app/overlay/notification_notice.hpp"

#include "device/libnotify_sink.hpp"
#include "services/alert_manager.hpp"

namespace renovo::app {

void InGameNotificationSink::show(const ScheduledNotification& n, const NotificationChannel& /*channel*/) {
  studio::AlertManager::SharedInstance()->ShowAlertWithoutButtonsAndtimeout(
      n.notification.title + "\n" + n.notification.text, NoticeSeconds);
}

std::unique_ptr<device::NotificationSink> desktopNotificationSink() {
  if (auto desktop = device::LibnotifySink::connect()) return desktop;
  return std::make_unique<InGameNotificationSink>();
}

}  // namespace renovo::app
