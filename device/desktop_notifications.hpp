#pragma once
// The local-notification service on a desktop: channels and scheduled notifications kept
// in DATA_DIR/notifications.sqlite, and a sink that shows each one when its local time
// comes (while the game runs; what came due while it did not is shown at the next start).
#include <string>

#include "device/log_notification_sink.hpp"
#include "device/notification_sink.hpp"
#include "device/sqlite_notification_store.hpp"
#include "platform/local_notifications.hpp"
#include "platform/local_time.hpp"

namespace renovo::device {

class DesktopNotifications final : public LocalNotificationService {
 public:
  DesktopNotifications(const std::string& databasePath, const LocalClock& clock);

  void cancelAllNotifications() override;
  void registerChannel(const NotificationChannel& channel) override;
  int sendNotification(const LocalNotification& notification, const std::string& channelId) override;
  std::vector<ScheduledNotification> scheduledNotifications() override;
  std::vector<NotificationChannel> channels() override;

  // The log until another is set; null goes back to the log. Not owned.
  void setSink(NotificationSink* sink);
  void setClock(const LocalClock& clock) { clock_ = &clock; }
  // Shows what is due at the clock's present time, and commits what was written since the
  // last call in one transaction; main thread, once a frame.
  void deliverDue();

  SqliteNotificationStore& store() { return store_; }

 private:
  SqliteNotificationStore store_;
  const LocalClock* clock_;
  LogNotificationSink logSink_;
  NotificationSink* sink_ = &logSink_;
};

}  // namespace renovo::device
