/*
 * Puts notifications on the desktop through libnotify. A sink exists only once connect() has had
 * an answer from the notification service. Each notification the desktop accepts stays referenced
 * in shown_, until withdrawAll() closes it or the destructor merely lets go of it.
 */
#include "device/libnotify_sink.hpp"

#include <libnotify/notify.h>

#include <cstdlib>

#include "platform/log.hpp"

namespace renovo::device {

std::unique_ptr<LibnotifySink> LibnotifySink::connect() {
  // Without a bus address libnotify would try to start one; a desktop always has it set.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return nullptr;
  if (!notify_is_initted() && !notify_init("Renovo")) return nullptr;
  char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocolVersion = nullptr;
  // Initialising needs no running service, so this query is what proves that one answers.
  if (!notify_get_server_info(&name, &vendor, &version, &protocolVersion)) {
    notify_uninit();
    return nullptr;
  }
  g_free(name);
  g_free(vendor);
  g_free(version);
  g_free(protocolVersion);
  return std::unique_ptr<LibnotifySink>(new LibnotifySink());
}

LibnotifySink::~LibnotifySink() {
  // Drops the references without closing, so this does not withdraw what is still on screen.
  for (void* n : shown_) g_object_unref(G_OBJECT(n));
  if (notify_is_initted()) notify_uninit();
}

void LibnotifySink::show(const ScheduledNotification& s, const NotificationChannel& channel) {
  NotifyNotification* n = notify_notification_new(s.notification.title.c_str(), s.notification.text.c_str(), nullptr);
  // Importance 3 and above is the service's normal level; below it, low.
  notify_notification_set_urgency(n, channel.importance >= 4   ? NOTIFY_URGENCY_CRITICAL
                                     : channel.importance >= 3 ? NOTIFY_URGENCY_NORMAL
                                                               : NOTIFY_URGENCY_LOW);
  GError* error = nullptr;
  if (!notify_notification_show(n, &error)) {
    log("The desktop did not show notification \"" + s.notification.title + "\": " +
        (error ? error->message : "no reason given"));
    if (error) g_error_free(error);
    g_object_unref(G_OBJECT(n));
    return;
  }
  // The reference from notify_notification_new passes to shown_, which must release it exactly
  // once.
  shown_.push_back(n);
}

void LibnotifySink::withdrawAll() {
  for (void* p : shown_) {
    auto* n = static_cast<NotifyNotification*>(p);
    // A null error pointer ignores a failed close; the reference is released either way.
    notify_notification_close(n, nullptr);
    g_object_unref(G_OBJECT(n));
  }
  shown_.clear();
}

}  // namespace renovo::device
