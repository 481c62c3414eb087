#pragma once
// Window mode's way of showing a due notification: the desktop's notification service
// when one answers on the session bus, else a short notice in the game itself. In a
// browser, the notice and the page's Notification API when the player allowed it.
#include <memory>

#include "device/notification_sink.hpp"

namespace renovo::app {

// A notice without buttons from the "AlertCanvas" template: the title over the text, for
// NoticeSeconds of game time.
class InGameNotificationSink final : public device::NotificationSink {
 public:
  static constexpr int NoticeSeconds = 4;
  void show(const ScheduledNotification& notification, const NotificationChannel& channel) override;
};

std::unique_ptr<device::NotificationSink> desktopNotificationSink();

}  // namespace renovo::app
