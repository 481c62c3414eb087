#pragma once
// Schedules the game's reminders with the phone's local-notification service: clears the
// old ones at once and, 5 seconds of game time later, sends one per title at 1.5-day
// steps on the "Vantors_Channel" channel. Lives with the scene it was created in.
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/local_notifications.hpp"

namespace renovo::studio {

class LocalNotificationManager : public Component {
  RENOVO_COMPONENT(LocalNotificationManager)

  static constexpr const char* ChannelId = "Vantors_Channel";
  static constexpr const char* SmallIcon = "my_custom_icon_id";
  static constexpr float SchedulingDelay = 5;  // seconds of game time
  static constexpr float DaysBetween = 1.5f;

  static LocalNotificationManager* SharedInstance();

  // Entry i of both arrays belongs to the i-th notification.
  void SetUpNotifications(std::vector<std::string> title, std::vector<std::string> description);

  // What SetUpNewNotification registers and sends, for the service and for tests.
  static NotificationChannel channel();
  static LocalNotification notification(const std::string& title, const std::string& text, LocalDateTime fireTime);

 private:
  void SetUpNewNotification(const std::vector<std::string>& title, const std::vector<std::string>& description);
  Routine setUpLater(std::vector<std::string> title, std::vector<std::string> description);

  static Ref<LocalNotificationManager> sharedInstance;
};

}  // namespace renovo::studio
