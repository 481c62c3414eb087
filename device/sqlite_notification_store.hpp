#pragma once
// Keeps the app's notification channels and scheduled notifications in an SQLite file in
// the data directory, so that they outlive the process as a phone's do. A file that
// cannot be used is said so in one log line and left alone; the run then keeps its
// notifications in memory.
#include <atomic>
#include <optional>
#include <string>
#include <thread>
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
  // The file is made on a thread of its own (its log switch and first commit wait for the
  // disk); until it is ready the writes are kept in memory and go into it as one
  // transaction. `waitForFile` false leaves them there while it is still being made.
  void commit(bool waitForFile = true);

 private:
  // Opens (or makes) the file; when it cannot be used, logs once and goes on in memory.
  void useFile(bool readOnly);
  std::string open(bool readOnly, sqlite3*& db) const;
  // The first write of a run without a file: memory at once, the file made aside.
  void startMaking();
  // Takes the made file once it is ready (or at once, waiting for it).
  void takeMadeFile(bool wait);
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

  // While the file is being made: the thread, its result, and the writes to put into it.
  struct Write {
    std::string sql;
    std::vector<std::string> texts;
    std::vector<long long> numbers;
  };
  std::vector<Write> unfiled_;
  bool making_ = false;
  std::atomic<bool> made_{false};
  sqlite3* madeDb_ = nullptr;
  std::string madeProblem_;
  std::thread maker_;
};

}  // namespace renovo::device
