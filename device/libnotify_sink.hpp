#pragma once
// The desktop's notification service over the session bus, through libnotify.
#include <memory>
#include <vector>

#include "device/notification_sink.hpp"

namespace renovo::device {

class LibnotifySink final : public NotificationSink {
 public:
  // Null when no notification service answers on the session bus (no bus, no daemon).
  static std::unique_ptr<LibnotifySink> connect();
  ~LibnotifySink() override;
  LibnotifySink(const LibnotifySink&) = delete;
  LibnotifySink& operator=(const LibnotifySink&) = delete;

  void show(const ScheduledNotification& notification, const NotificationChannel& channel) override;
  void withdrawAll() override;

 private:
  LibnotifySink() = default;
  std::vector<void*> shown_;  // NotifyNotification*, kept to close them on a cancel
};

}  // namespace renovo::device
