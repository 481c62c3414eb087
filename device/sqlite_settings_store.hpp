#pragma once
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/settings.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace renovo::device {

struct SqliteStoreOptions {
  // For inspection: the file is opened read-only and nothing is written, created or
  // converted, neither in the file nor beside it.
  bool readOnly = false;
  // How long a write waits for a lock that another process holds before it is put off.
  std::chrono::milliseconds lockWait{5000};
};

// The settings store in an SQLite database file. Each write is its own committed,
// fully synced transaction, so a value survives a crash right after the call.
// A key holds one type: reading it as the other type gives the fallback.
// When the file cannot be used (corrupt, unreadable, not a database, another
// program's tables) the store says so in one log line, leaves the file as it is and
// keeps this run's settings in memory.
// A write the file cannot take (another process holds the lock past `lockWait`, the
// disk is full) is logged, kept for the run so that reads agree with it, and tried
// again with every later write and when the store closes.
class SqliteSettingsStore final : public SettingsStore {
 public:
  explicit SqliteSettingsStore(std::string databasePath, SqliteStoreOptions options = {});
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  // False when the file could not be used: settings live in memory only (read-only:
  // nothing could be read), and problem() says why.
  bool persistent() const { return persistent_; }
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }
  // Keys written (or deleted) that the file has not taken yet.
  std::size_t unsavedCount();

  int getInt(const std::string& key, int fallback = 0) override;
  std::string getString(const std::string& key, const std::string& fallback = "") override;
  void setInt(const std::string& key, int value) override;
  void setString(const std::string& key, const std::string& value) override;
  bool hasKey(const std::string& key) override;
  void deleteKey(const std::string& key) override;
  std::optional<SettingEntry> entry(const std::string& key) override;
  std::vector<SettingEntry> entries() override;

 private:
  struct Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* setInt = nullptr;
    sqlite3_stmt* setString = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
  };

  // Empty on success, else why the database could not be used.
  std::string open(const std::string& filename, bool checkExisting);
  std::string openForReading();
  void close();
  // Takes the write into the unsaved ones and tries to save them all; logs when it cannot.
  void put(const std::string& key, std::optional<SettingEntry> value);
  // Empty when every unsaved write is now in the file, else why not.
  std::string saveUnsaved();
  void reportFailure(const char* action, const std::string& key);

  std::string path_;
  SqliteStoreOptions options_;
  bool persistent_ = false;
  std::string problem_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  Statements statements_;
  // A deleted key maps to nothing.
  std::map<std::string, std::optional<SettingEntry>> unsaved_;
};

}  // namespace renovo::device
