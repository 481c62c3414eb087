#pragma once
// Where a notification goes when it comes due: the desktop's notification service, an
// in-game notice, or the log. Tests put a sink of their own in.
#include "platform/local_notifications.hpp"

namespace renovo::device {

class NotificationSink {
 public:
  virtual ~NotificationSink() = default;
  virtual void show(const ScheduledNotification& notification, const NotificationChannel& channel) = 0;
  // Takes back what this sink has shown and still shows.
  virtual void withdrawAll() {}
};

}  // namespace renovo::device
