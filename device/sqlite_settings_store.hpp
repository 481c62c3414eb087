#pragma once
#include <mutex>
#include <string>

#include "platform/settings.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace renovo::device {

// The settings store in an SQLite database file. Each write is its own committed,
// fully synced transaction, so a value survives a crash right after the call.
// A key holds one type: reading it as the other type gives the fallback.
// When the file cannot be used (corrupt, unreadable, not a database) the store says
// so in one log line, leaves the file as it is and keeps this run's settings in memory.
class SqliteSettingsStore final : public SettingsStore {
 public:
  explicit SqliteSettingsStore(std::string databasePath);
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  // False when the file could not be used and settings live in memory only.
  bool persistent() const { return persistent_; }
  const std::string& path() const { return path_; }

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
  };

  // Empty on success, else why the database could not be used.
  std::string open(const std::string& filename, bool checkExisting);
  void close();
  void reportFailure(const char* action, const std::string& key);

  std::string path_;
  bool persistent_ = false;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  Statements statements_;
};

}  // namespace renovo::device
