#include "device/sqlite_settings_store.hpp"

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <utility>

#include "device/data_writes.hpp"
#include "device/sqlite_helpers.hpp"
#include "platform/log.hpp"

namespace renovo::device {
namespace {

// Exactly one of the two value columns is set; which one is the key's type.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS settings ("
                                     " key TEXT PRIMARY KEY NOT NULL,"
                                     " int_value INTEGER,"
                                     " string_value TEXT,"
                                     " CHECK ((int_value IS NULL) <> (string_value IS NULL))"
                                     ") WITHOUT ROWID";

// Leaves a reused statement ready for the next call whatever path the caller takes.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

int bindText(sqlite3_stmt* statement, int index, const std::string& text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
  // The text outlives the statement's use within the call, so SQLite need not copy it.
  return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Empty when the file is a sound database, else why not.
std::string checkIntegrity(sqlite3* db) {
  std::string verdict;
  if (!quickCheck(db, verdict)) return verdict;
  return verdict == "ok" ? std::string() : "integrity check: " + verdict;
}

// Reads the value columns starting at `column` of the current row.
SettingEntry valueAt(sqlite3_stmt* statement, int column) {
  SettingEntry result;
  if (sqlite3_column_type(statement, column) != SQLITE_NULL) {
    const sqlite3_int64 stored = sqlite3_column_int64(statement, column);
    // Only an outside edit can store a number beyond int; keep the nearest one.
    result.intValue = stored > INT_MAX ? INT_MAX : stored < INT_MIN ? INT_MIN : static_cast<int>(stored);
  } else {
    result.type = SettingEntry::Type::String;
    result.stringValue = columnText(statement, column + 1);
  }
  return result;
}

// "ok", "empty" (no tables at all) or why the file is not a settings store.
std::string checkSchema(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT count(*), count(CASE WHEN name = 'settings' THEN 1 END) FROM sqlite_master", -1,
                         &statement, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  std::string verdict;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const sqlite3_int64 objects = sqlite3_column_int64(statement, 0);
    const sqlite3_int64 ours = sqlite3_column_int64(statement, 1);
    verdict = ours > 0 ? "ok" : objects == 0 ? "empty" : "it holds another program's tables, not settings";
  } else {
    verdict = sqlite3_errmsg(db);
  }
  sqlite3_finalize(statement);
  return verdict;
}

bool fileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// An SQLite URI for a file path: everything but plain characters percent-encoded.
std::string fileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri.push_back(static_cast<char>(c));
    } else {
      uri += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return uri;
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::string databasePath, SqliteStoreOptions options)
    : path_(std::move(databasePath)), options_(options) {
  std::string problem = options_.readOnly ? openForReading() : open(path_, true);
  if (problem.empty()) {
    persistent_ = true;
    return;
  }
  close();
  problem_ = problem;
  // Whoever inspects a store reports the problem themselves.
  if (options_.readOnly) return;
  log("Settings database " + path_ + " cannot be used (" + problem +
      "); it is left as it is and settings are kept in memory for this run");
  if (std::string memoryProblem = open(":memory:", false); !memoryProblem.empty()) {
    close();
    log("Settings cannot be kept even in memory (" + memoryProblem + "); they last until the game ends");
  }
}

SqliteSettingsStore::~SqliteSettingsStore() {
  if (persistent_ && !options_.readOnly && !unsaved_.empty()) {
    if (const std::string problem = saveUnsaved(); !problem.empty()) {
      std::string keys;
      for (const auto& [key, value] : unsaved_) keys += (keys.empty() ? "" : ", ") + key;
      log("Could not save settings " + keys + " in " + path_ + " (" + problem + "); they were kept for this run only");
    }
  }
  close();
}

std::string SqliteSettingsStore::open(const std::string& filename, bool checkExisting) {
  const bool inMemory = filename == ":memory:";
  if (!inMemory) {
    if (std::string refusal = databaseFilesRefusal(filename); !refusal.empty()) return refusal;
  }
  const int rc = sqlite3_open_v2(inMemory ? filename.c_str() : noFollowName(filename).c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Another process (a second game window, a tool) may briefly hold the write lock.
  sqlite3_busy_timeout(db_, static_cast<int>(options_.lockWait.count()));

  if (checkExisting) {
    // Until the file is known to be sound and ours nothing may write to it, not even
    // the checkpoint that closing a WAL database does.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (std::string problem = checkIntegrity(db_); !problem.empty()) return problem;
    if (std::string schema = checkSchema(db_); schema != "ok" && schema != "empty") return schema;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }

  // A write-protected file opens read-only; better one line now than one per write.
  if (sqlite3_db_readonly(db_, "main") == 1) return "the file is read-only";

  // WAL with synchronous=NORMAL: a commit is written to the log and not synced, so no
  // frame waits on the disk. A committed write survives the game being killed (the
  // system holds it); only a power cut or a system crash may take back the commits
  // since the last checkpoint, and never damages the file. Every write below is one
  // transaction of its own (with whatever an earlier write left unsaved).
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kCreateTable}) {
    if (std::string problem = execute(db_, sql); !problem.empty()) return problem;
  }

  const std::pair<sqlite3_stmt**, const char*> prepared[] = {
      {&statements_.select, "SELECT int_value, string_value FROM settings WHERE key = ?1"},
      {&statements_.setInt, "INSERT INTO settings (key, int_value, string_value) VALUES (?1, ?2, NULL)"
                            " ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, string_value = NULL"},
      {&statements_.setString,
       "INSERT INTO settings (key, int_value, string_value) VALUES (?1, NULL, ?2)"
       " ON CONFLICT (key) DO UPDATE SET int_value = NULL, string_value = excluded.string_value"},
      {&statements_.remove, "DELETE FROM settings WHERE key = ?1"},
      {&statements_.all, "SELECT key, int_value, string_value FROM settings ORDER BY key"},
      // IMMEDIATE: the write lock is taken (or waited for) at the start, not half way.
      {&statements_.begin, "BEGIN IMMEDIATE"},
      {&statements_.commit, "COMMIT"},
  };
  for (const auto& [statement, sql] : prepared) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
      return sqlite3_errmsg(db_);
    }
  }
  return {};
}

std::string SqliteSettingsStore::openForReading() {
  // A read-only connection to a WAL database leaves -wal and -shm files behind, and
  // cannot open at all in a folder it may not write. With neither a log nor a journal
  // beside it nobody has the file open and nothing is half written, so it is read as it
  // lies on disk ("immutable") and no file is made. Otherwise those files exist already.
  if (std::string refusal = databaseFilesRefusal(path_); !refusal.empty()) return refusal;
  const bool inUse = fileExists(path_ + "-wal") || fileExists(path_ + "-journal");
  const std::string name = inUse ? noFollowName(path_) : fileUri(noFollowName(path_)) + "?immutable=1";
  const int rc =
      sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, static_cast<int>(options_.lockWait.count()));
  if (std::string problem = checkIntegrity(db_); !problem.empty()) return problem;
  const std::string schema = checkSchema(db_);
  if (schema == "empty") {
    // A store that never got its table (a new file) holds nothing.
    close();
    return {};
  }
  if (schema != "ok") return schema;
  for (const auto& [statement, sql] :
       {std::pair{&statements_.select, "SELECT int_value, string_value FROM settings WHERE key = ?1"},
        std::pair{&statements_.all, "SELECT key, int_value, string_value FROM settings ORDER BY key"}}) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
      return sqlite3_errmsg(db_);
    }
  }
  return {};
}

void SqliteSettingsStore::close() {
  for (sqlite3_stmt** statement : {&statements_.select, &statements_.setInt, &statements_.setString,
                                   &statements_.remove, &statements_.all, &statements_.begin, &statements_.commit}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqliteSettingsStore::reportFailure(const char* action, const std::string& key) {
  log(std::string("Could not ") + action + " setting " + key + " in " + path_ + ": " + sqlite3_errmsg(db_));
}

std::size_t SqliteSettingsStore::unsavedCount() {
  std::lock_guard lock(mutex_);
  return unsaved_.size();
}

std::optional<SettingEntry> SqliteSettingsStore::entry(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (auto found = unsaved_.find(key); found != unsaved_.end()) return found->second;
  if (!db_) return std::nullopt;
  sqlite3_stmt* statement = statements_.select;
  StatementUse use(statement);
  if (bindText(statement, 1, key) != SQLITE_OK) return std::nullopt;
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    SettingEntry result = valueAt(statement, 0);
    result.key = key;
    return result;
  }
  if (rc != SQLITE_DONE) reportFailure("read", key);
  return std::nullopt;
}

int SqliteSettingsStore::getInt(const std::string& key, int fallback) {
  auto found = entry(key);
  return found && found->type == SettingEntry::Type::Int ? found->intValue : fallback;
}

std::string SqliteSettingsStore::getString(const std::string& key, const std::string& fallback) {
  auto found = entry(key);
  return found && found->type == SettingEntry::Type::String ? std::move(found->stringValue) : fallback;
}

bool SqliteSettingsStore::hasKey(const std::string& key) { return entry(key).has_value(); }

void SqliteSettingsStore::setInt(const std::string& key, int value) {
  SettingEntry item;
  item.key = key;
  item.intValue = value;
  put(key, std::move(item));
}

void SqliteSettingsStore::setString(const std::string& key, const std::string& value) {
  SettingEntry item;
  item.key = key;
  item.type = SettingEntry::Type::String;
  item.stringValue = value;
  put(key, std::move(item));
}

void SqliteSettingsStore::deleteKey(const std::string& key) { put(key, std::nullopt); }

void SqliteSettingsStore::put(const std::string& key, std::optional<SettingEntry> value) {
  std::lock_guard lock(mutex_);
  unsaved_.insert_or_assign(key, std::move(value));
  if (const std::string problem = saveUnsaved(); !problem.empty()) {
    log("Could not save setting " + key + " in " + path_ + " (" + problem + "); it is kept for this run" +
        (options_.readOnly ? " only" : " and saved with a later write"));
  }
}

std::string SqliteSettingsStore::saveUnsaved() {
  if (unsaved_.empty()) return {};
  if (options_.readOnly) return "the store is open for reading only";
  if (!db_) return "no database is open";
  std::string problem;
  auto stepped = [&](sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return true;
    problem = sqlite3_errmsg(db_);
    return false;
  };
  {
    StatementUse use(statements_.begin);
    if (!stepped(statements_.begin)) return problem;
  }
  bool saved = true;
  for (const auto& [key, value] : unsaved_) {
    sqlite3_stmt* statement = !value                                   ? statements_.remove
                              : value->type == SettingEntry::Type::Int ? statements_.setInt
                                                                       : statements_.setString;
    StatementUse use(statement);
    int rc = bindText(statement, 1, key);
    if (rc == SQLITE_OK && value) {
      rc = value->type == SettingEntry::Type::Int ? sqlite3_bind_int64(statement, 2, value->intValue)
                                                  : bindText(statement, 2, value->stringValue);
    }
    if (rc != SQLITE_OK) {
      problem = sqlite3_errstr(rc);
      saved = false;
    } else {
      saved = stepped(statement);
    }
    if (!saved) break;
  }
  if (saved) {
    StatementUse use(statements_.commit);
    saved = stepped(statements_.commit);
  }
  if (!saved) {
    if (!sqlite3_get_autocommit(db_)) execute(db_, "ROLLBACK");
    return problem;
  }
  unsaved_.clear();
  noteDataWritten();
  return {};
}

std::vector<SettingEntry> SqliteSettingsStore::entries() {
  std::lock_guard lock(mutex_);
  std::vector<SettingEntry> result;
  if (db_) {
    sqlite3_stmt* statement = statements_.all;
    StatementUse use(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      SettingEntry item = valueAt(statement, 1);
      item.key = columnText(statement, 0);
      result.push_back(std::move(item));
    }
    if (rc != SQLITE_DONE) reportFailure("list", "entries");
  }
  if (unsaved_.empty()) return result;
  // SQLite orders keys bytewise, as std::string compares them.
  std::map<std::string, SettingEntry> merged;
  for (SettingEntry& item : result) merged.emplace(item.key, std::move(item));
  for (const auto& [key, value] : unsaved_) {
    if (value) merged.insert_or_assign(key, *value);
    else merged.erase(key);
  }
  result.clear();
  for (auto& [key, item] : merged) result.push_back(std::move(item));
  return result;
}

}  // namespace renovo::device
