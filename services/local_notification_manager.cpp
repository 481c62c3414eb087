/*
 * Replaces the pending reminders in two steps. SetUpNotifications cancels the old ones at once and
 * starts the setUpLater routine, which waits SchedulingDelay and then hands the texts to
 * SetUpNewNotification. That registers the channel and sends one notification per pair of title
 * and description, each a further DaysBetween ahead. The notification service is looked up again
 * in each step, so a device without it passes through both and schedules nothing.
 */
#include "services/local_notification_manager.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/game_object.hpp"
#include "platform/reflection.hpp"
#include "platform/scene_faults.hpp"
#include "platform/services.hpp"

namespace renovo::studio {

Ref<LocalNotificationManager> LocalNotificationManager::sharedInstance;

LocalNotificationManager* LocalNotificationManager::SharedInstance() {
  // Not kept across scenes: a new scene gets a manager of its own.
  if (!sharedInstance) {
    GameObject* holder = GameObject::create("LocalNotificationManager");
    sharedInstance = holder->addComponent<LocalNotificationManager>();
  }
  return sharedInstance.get();
}

NotificationChannel LocalNotificationManager::channel() {
  NotificationChannel c;
  // The same ChannelId goes along with each sendNotification call below, which ties the
  // notification to this channel.
  c.id = ChannelId;
  c.name = "Vantors Channel";
  c.description = "Game Notifications";
  c.importance = 3;
  return c;
}

LocalNotification LocalNotificationManager::notification(const std::string& title, const std::string& text,
                                                         LocalDateTime fireTime) {
  LocalNotification n;
  n.title = title;
  n.text = text;
  n.smallIcon = SmallIcon;
  n.fireTime = fireTime;
  return n;
}

void LocalNotificationManager::SetUpNotifications(std::vector<std::string> title,
                                                  std::vector<std::string> description) {
  if (LocalNotificationService* service = Services::current().notifications) service->cancelAllNotifications();
  // A routine on this object's game time: it ends with the scene, as the delayed call does.
  startRoutine(setUpLater(std::move(title), std::move(description)));
}

// Takes the lists by value because the coroutine frame must own them: SetUpNotifications has
// returned long before the wait ends, and references to its parameters would dangle.
Routine LocalNotificationManager::setUpLater(std::vector<std::string> title, std::vector<std::string> description) {
  co_await Wait::seconds(SchedulingDelay);
  SetUpNewNotification(title, description);
}

void LocalNotificationManager::SetUpNewNotification(const std::vector<std::string>& title,
                                                    const std::vector<std::string>& description) {
  LocalNotificationService* service = Services::current().notifications;
  const LocalClock* clock = Services::current().clock;
  if (!service || !clock) return;  // a device without the service: nothing to schedule
  // Registered before the first send, since the notifications below name this channel.
  service->registerChannel(channel());
  // With 3 titles and 2 descriptions this reports the gap and count becomes 2; surplus
  // descriptions are dropped without a report.
  if (description.size() < title.size())
    reportMissing("LocalNotificationManager.SetUpNewNotification",
                  std::to_string(title.size()) + " titles but " + std::to_string(description.size()) +
                      " descriptions; only the first " + std::to_string(description.size()) + " are scheduled");
  const std::size_t count = std::min(title.size(), description.size());
  for (std::size_t i = 0; i < count; ++i) {
    const LocalDateTime now = clock->now();
    // The factor in single precision: 1.5, 3, 4.5, ...
    const float days = static_cast<float>(i + 1) * DaysBetween;
    // Entry 0 gives 1.5 * 86400 = 129600 seconds, entry 1 gives 259200 and entry 2 gives 388800.
    const auto seconds = static_cast<std::int64_t>(std::llround(static_cast<double>(days) * 86400.0));
    service->sendNotification(notification(title[i], description[i], addSeconds(now, seconds)), ChannelId);
  }
}

const ClassInfo& LocalNotificationManager::staticClass() {
  static const ClassInfo& info = ClassBuilder<LocalNotificationManager>("LocalNotificationManager").build();
  return info;
}

}  // namespace renovo::studio
