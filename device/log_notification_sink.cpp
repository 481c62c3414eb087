/*
 * Writes each notification as a single log line; the channel's importance plays no part.
 */
#include "device/log_notification_sink.hpp"

#include "platform/log.hpp"

namespace renovo::device {

void LogNotificationSink::show(const ScheduledNotification& n, const NotificationChannel& /*channel*/) {
  log("Notification: " + n.notification.title + ": " + n.notification.text);
}

}  // namespace renovo::device
