#pragma once
// The phone's local-notification service: channels the player can tune in the system's
// settings, and notifications the system shows at a local date and time, whether the game
// runs then or not. What it has scheduled outlives the game's process.
#include <string>
#include <vector>

#include "platform/local_time.hpp"

namespace renovo {

struct NotificationChannel {
  std::string id;
  std::string name;         // shown to the player
  std::string description;  // shown to the player
  int importance = 3;       // the service's default level
  std::string group;        // empty: none
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  bool canBypassDnd = false;
  std::vector<long long> vibrationPattern;  // milliseconds; empty: none
  int lockScreenVisibility = 0;             // 0 private
  friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;  // an icon resource id packaged with the app
  std::string largeIcon;
  LocalDateTime fireTime;
  long long repeatIntervalSeconds = 0;  // 0: fires once
  bool shouldAutoCancel = false;        // dismissed when tapped
  int number = 0;
  std::string group;
  std::string sortKey;
  std::string intentData;
  friend bool operator==(const LocalNotification&, const LocalNotification&) = default;
};

struct ScheduledNotification {
  int id = 0;
  std::string channelId;
  LocalNotification notification;
};

class LocalNotificationService {
 public:
  virtual ~LocalNotificationService() = default;
  // Every notification of the app, scheduled or already shown.
  virtual void cancelAllNotifications() = 0;
  // Registering an id again replaces that channel.
  virtual void registerChannel(const NotificationChannel& channel) = 0;
  // The id the service gives the notification; -1 (and one log line) when the channel is
  // not registered or the notification cannot be kept.
  virtual int sendNotification(const LocalNotification& notification, const std::string& channelId) = 0;
  // What waits to be shown, soonest first.
  virtual std::vector<ScheduledNotification> scheduledNotifications() = 0;
  virtual std::vector<NotificationChannel> channels() = 0;
};

}  // namespace renovo
