/*
 * Prints the notification store of the data directory as one JSON object. The store is opened
 * read-only, its channels and scheduled notifications are copied into two arrays, and the text is
 * written once both are complete, so a store that cannot be read leaves `out` empty.
 */
#include "app/inspect/notifications_list.hpp"

#include <ostream>

#include <nlohmann/json.hpp>

#include "device/sqlite_notification_store.hpp"

namespace renovo::app {

int runNotificationsCommand(const AppOptions& options, std::ostream& out, std::ostream& err) {
  const std::string path = options.dataDir + "/notifications.sqlite";
  device::SqliteNotificationStore store(path, /*readOnly=*/true);
  // Checked before anything is read from the store: without this, an unreadable file could pass
  // for an empty schedule.
  if (!store.persistent()) {
    err << "renovo: the notification store " << path << " cannot be read (" << store.problem() << ")\n";
    return 1;
  }
  nlohmann::json channels = nlohmann::json::array();
  for (const NotificationChannel& c : store.channels()) {
    // A braced list made up wholly of pairs that start with a string becomes a JSON object.
    // nlohmann::json sorts its keys, so they print alphabetically and not in the order given here.
    channels.push_back({{"id", c.id},
                        {"name", c.name},
                        {"description", c.description},
                        {"importance", c.importance},
                        {"group", c.group},
                        {"canShowBadge", c.canShowBadge},
                        {"enableLights", c.enableLights},
                        {"enableVibration", c.enableVibration},
                        {"canBypassDnd", c.canBypassDnd},
                        {"vibrationPattern", c.vibrationPattern},
                        {"lockScreenVisibility", c.lockScreenVisibility}});
  }
  nlohmann::json notifications = nlohmann::json::array();
  for (const ScheduledNotification& s : store.scheduled()) {
    const LocalNotification& n = s.notification;
    // Flattens two levels: id and channel belong to the schedule entry, the other values to the
    // notification inside it.
    notifications.push_back({{"id", s.id},
                             {"channel", s.channelId},
                             {"title", n.title},
                             {"text", n.text},
                             {"smallIcon", n.smallIcon},
                             {"largeIcon", n.largeIcon},
                             {"fireTime", isoText(n.fireTime)},
                             {"repeatIntervalSeconds", n.repeatIntervalSeconds},
                             {"shouldAutoCancel", n.shouldAutoCancel}});
  }
  const nlohmann::json answer = {{"channels", channels}, {"notifications", notifications}};
  // Replace, not throw, on text that is not UTF-8: a store may hold anything.
  out << answer.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace renovo::app
