#pragma once
#include "device/notification_sink.hpp"

namespace renovo::device {

// Headless play: a due notification is one log line, "Notification: TITLE: TEXT".
class LogNotificationSink final : public NotificationSink {
 public:
  void show(const ScheduledNotification& notification, const NotificationChannel& channel) override;
};

}  // namespace renovo::device
