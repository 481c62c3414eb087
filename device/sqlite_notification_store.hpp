#pragma once
// Keeps the app's notification channels and scheduled notifications in an SQLite file in
// the data directory, so that they outlive the process as a phone's do. A file that
// cannot be used is said so in one log line and left alone; the run then keeps its
// notifications in memory.
#include <optional>
#include <string>
#include <vector>

#include "platform/local_notifications.hpp"

struct sqlite3;

namespace renovo::device {

class SqliteNotificationStore {
 public:
  // Read-only (for inspection): nothing is created or written, and a missing file reads
  // as an empty store.
  explicit SqliteNotificationStore(std::string databasePath, bool readOnly = false);
  ~SqliteNotificationStore();
  SqliteNotificationStore(const SqliteNotificationStore&) = delete;
  SqliteNotificationStore& operator=(const SqliteNotificationStore&) = delete;

  bool persistent() const { return persistent_; }
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }

  void putChannel(const NotificationChannel& channel);
  std::vector<NotificationChannel> channels();
  bool hasChannel(const std::string& id);
  // The new notification's id (never one given before in this file), or -1.
  int add(const LocalNotification& notification, const std::string& channelId);
  // Soonest first; ties in the order they were added.
  std::vector<ScheduledNotification> scheduled();
  void removeAll();
  // Takes out what is due at `now`: a one-off leaves the store, a repeating one moves
  // on by its interval past `now`.
  std::vector<ScheduledNotification> takeDue(const LocalDateTime& now);
  // Writes are gathered into one transaction, so a schedule of many notifications costs one
  // commit instead of one each; this commits it (also done when the store closes). A commit
  // that fails is said once and tried again on the next call, the writes kept till then.
  void commit();

 private:
  // Opens (or makes) the file; when it cannot be used, logs once and goes on in memory.
  void useFile(bool readOnly);
  std::string open(bool readOnly);
  bool hasUncommittedWrites() const;
  bool run(const std::string& sql, const std::vector<std::string>& texts = {},
           const std::vector<long long>& numbers = {});

  std::string path_;
  bool persistent_ = false;
  bool readOnly_ = false;
  std::string problem_;
  sqlite3* db_ = nullptr;
  // The time takeDue last looked at, while nothing has been written since: asked again at
  // the same second (once a frame) it would find nothing, so it does not ask the file.
  std::optional<LocalDateTime> checkedAt_;
  bool commitFailing_ = false;
};

}  // namespace renovo::device
