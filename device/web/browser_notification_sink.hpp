#pragma once
// A due notification in a browser: through the page's Notification API when the player
// has allowed it, and always as the game's own notice (`inGame`), since a page in view
// may get no system notification at all.
#include <memory>

#include "device/notification_sink.hpp"

namespace renovo::device::web {

class BrowserNotificationSink final : public NotificationSink {
 public:
  explicit BrowserNotificationSink(std::unique_ptr<NotificationSink> inGame) : inGame_(std::move(inGame)) {}
  void show(const ScheduledNotification& notification, const NotificationChannel& channel) override;
  void withdrawAll() override;

 private:
  std::unique_ptr<NotificationSink> inGame_;
};

}  // namespace renovo::device::web
