/*
 * Picks where a due notification appears and draws the in-game form of it; the browser sink is
 * given an in-game sink to hold, while elsewhere the in-game one is used only when the desktop
 * connection comes back null.
 */
#include "app/overlay/notification_notice.hpp"

#ifdef __EMSCRIPTEN__
#include "device/web/browser_notification_sink.hpp"
#else
#include "device/libnotify_sink.hpp"
#endif
#include "services/alert_manager.hpp"

namespace renovo::app {

void InGameNotificationSink::show(const ScheduledNotification& n, const NotificationChannel& /*channel*/) {
  studio::AlertManager::SharedInstance()->ShowAlertWithoutButtonsAndtimeout(
      n.notification.title + "\n" + n.notification.text, NoticeSeconds);
}

std::unique_ptr<device::NotificationSink> desktopNotificationSink() {
#ifdef __EMSCRIPTEN__
  return std::make_unique<device::web::BrowserNotificationSink>(std::make_unique<InGameNotificationSink>());
#else
  if (auto desktop = device::LibnotifySink::connect()) return desktop;
  return std::make_unique<InGameNotificationSink>();
#endif
}

}  // namespace renovo::app
