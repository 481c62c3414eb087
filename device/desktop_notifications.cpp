/*
 * Passes channels and notifications to a store, and on each deliverDue() moves what has come due
 * from the store to the sink. A channel must be registered before a notification can be sent to
 * it.
 */
#include "device/desktop_notifications.hpp"

#include "platform/log.hpp"

namespace renovo::device {

// Only the clock's address is kept, so the clock must outlive this object or be replaced through
// setClock().
DesktopNotifications::DesktopNotifications(const std::string& databasePath, const LocalClock& clock)
    : store_(databasePath), clock_(&clock) {}

void DesktopNotifications::cancelAllNotifications() {
  store_.removeAll();
  sink_->withdrawAll();
}

void DesktopNotifications::registerChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    log("A notification channel needs an id; not registered");
    return;
  }
  store_.putChannel(channel);
}

int DesktopNotifications::sendNotification(const LocalNotification& notification, const std::string& channelId) {
  if (!store_.hasChannel(channelId)) {
    log("No notification channel \"" + channelId + "\": notification \"" + notification.title + "\" not scheduled");
    return -1;
  }
  return store_.add(notification, channelId);
}

std::vector<ScheduledNotification> DesktopNotifications::scheduledNotifications() { return store_.scheduled(); }

std::vector<NotificationChannel> DesktopNotifications::channels() { return store_.channels(); }

// Null maps to the log sink, so sink_ can be used without a check.
void DesktopNotifications::setSink(NotificationSink* sink) { sink_ = sink ? sink : &logSink_; }

void DesktopNotifications::deliverDue() {
  const auto due = store_.takeDue(clock_->now());
  // What the last frame scheduled, and what this look took out, in one commit; a file
  // still being made takes them once it is ready, on a later frame.
  store_.commit(/*waitForFile=*/false);
  // Returns only after the commit, so newly scheduled entries are written even on a frame with
  // nothing due.
  if (due.empty()) return;
  const auto known = store_.channels();
  for (const ScheduledNotification& n : due) {
    // If the store no longer has the channel, the sink still gets one carrying just the id.
    NotificationChannel channel;
    channel.id = n.channelId;
    for (const auto& c : known)
      if (c.id == n.channelId) channel = c;
    sink_->show(n, channel);
  }
}

}  // namespace renovo::device
