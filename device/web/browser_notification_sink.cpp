/*
 * Shows each notification through the inner sink and, when the page has permission, through the
 * browser too, keeping the browser's ones in a list on window so that withdrawAll() can close
 * them.
 */
#include "device/web/browser_notification_sink.hpp"

#include <emscripten.h>

namespace renovo::device::web {

void BrowserNotificationSink::show(const ScheduledNotification& n, const NotificationChannel& channel) {
  inGame_->show(n, channel);
  // The tag makes a second notice with the same id replace the first.
  EM_ASM(
      {
        if (!("Notification" in window) || Notification.permission != "granted") return;
        const shown = new Notification(UTF8ToString($0), {body : UTF8ToString($1), tag : "renovo-" + $2});
        (window.renovoNotifications = window.renovoNotifications || []).push(shown);
      },
      n.notification.title.c_str(), n.notification.text.c_str(), n.id);
}

void BrowserNotificationSink::withdrawAll() {
  inGame_->withdrawAll();
  EM_ASM({
    for (const shown of window.renovoNotifications || []) shown.close();
    window.renovoNotifications = [];
  });
}

}  // namespace renovo::device::web
