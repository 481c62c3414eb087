#include "device/sqlite_settings_store.hpp"

#include <sqlite3.h>

#include <climits>
#include <utility>

#include "platform/log.hpp"

namespace renovo::device {
namespace {

// Exactly one of the two value columns is set; which one is the key's type.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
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

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

std::string execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string problem = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return problem;
}

// Reads the whole file without writing to it; "ok" when it is a sound database.
std::string checkIntegrity(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  std::string problem;
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    std::string verdict = columnText(statement, 0);
    if (verdict != "ok") problem = "integrity check: " + verdict;
  } else {
    problem = sqlite3_errmsg(db);
  }
  sqlite3_finalize(statement);
  return problem;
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

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::string databasePath) : path_(std::move(databasePath)) {
  std::string problem = open(path_, true);
  if (problem.empty()) {
    persistent_ = true;
    return;
  }
  close();
  Log::write("Settings database " + path_ + " cannot be used (" + problem +
             "); it is left as it is and settings are kept in memory for this run");
  if (std::string memoryProblem = open(":memory:", false); !memoryProblem.empty()) {
    close();
    Log::write("Settings cannot be kept even in memory (" + memoryProblem + "); defaults are used");
  }
}

SqliteSettingsStore::~SqliteSettingsStore() { close(); }

std::string SqliteSettingsStore::open(const std::string& filename, bool checkExisting) {
  const int rc = sqlite3_open_v2(filename.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Another process (a second game window, a tool) may briefly hold the write lock.
  sqlite3_busy_timeout(db_, 5000);

  if (checkExisting) {
    // Until the file is known to be sound nothing may write to it, not even the
    // checkpoint that closing a WAL database does.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (std::string problem = checkIntegrity(db_); !problem.empty()) return problem;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }

  // A write-protected file opens read-only; better one line now than one per write.
  if (sqlite3_db_readonly(db_, "main") == 1) return "the file is read-only";

  // WAL with synchronous=FULL syncs the log on every commit: durable, and cheaper
  // than a rollback journal. Every write below is a single statement outside any
  // explicit transaction, so it is its own committed transaction.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kCreateTable}) {
    if (std::string problem = execute(db_, sql); !problem.empty()) return problem;
  }

  const std::pair<sqlite3_stmt**, const char*> prepared[] = {
      {&statements_.select, "SELECT int_value, string_value FROM settings WHERE key = ?1"},
      {&statements_.setInt,
       "INSERT INTO settings (key, int_value, string_value) VALUES (?1, ?2, NULL)"
       " ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, string_value = NULL"},
      {&statements_.setString,
       "INSERT INTO settings (key, int_value, string_value) VALUES (?1, NULL, ?2)"
       " ON CONFLICT (key) DO UPDATE SET int_value = NULL, string_value = excluded.string_value"},
      {&statements_.remove, "DELETE FROM settings WHERE key = ?1"},
      {&statements_.all, "SELECT key, int_value, string_value FROM settings ORDER BY key"},
  };
  for (const auto& [statement, sql] : prepared) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
      return sqlite3_errmsg(db_);
    }
  }
  return {};
}

void SqliteSettingsStore::close() {
  for (sqlite3_stmt** statement : {&statements_.select, &statements_.setInt, &statements_.setString,
                                   &statements_.remove, &statements_.all}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqliteSettingsStore::reportFailure(const char* action, const std::string& key) {
  Log::write(std::string("Could not ") + action + " setting " + key + " in " + path_ + ": " +
             sqlite3_errmsg(db_));
}

std::optional<SettingEntry> SqliteSettingsStore::entry(const std::string& key) {
  std::lock_guard lock(mutex_);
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
  std::lock_guard lock(mutex_);
  if (!db_) return;
  sqlite3_stmt* statement = statements_.setInt;
  StatementUse use(statement);
  if (bindText(statement, 1, key) != SQLITE_OK || sqlite3_bind_int64(statement, 2, value) != SQLITE_OK ||
      sqlite3_step(statement) != SQLITE_DONE) {
    reportFailure("save", key);
  }
}

void SqliteSettingsStore::setString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  if (!db_) return;
  sqlite3_stmt* statement = statements_.setString;
  StatementUse use(statement);
  if (bindText(statement, 1, key) != SQLITE_OK || bindText(statement, 2, value) != SQLITE_OK ||
      sqlite3_step(statement) != SQLITE_DONE) {
    reportFailure("save", key);
  }
}

void SqliteSettingsStore::deleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (!db_) return;
  sqlite3_stmt* statement = statements_.remove;
  StatementUse use(statement);
  if (bindText(statement, 1, key) != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE) {
    reportFailure("delete", key);
  }
}

std::vector<SettingEntry> SqliteSettingsStore::entries() {
  std::lock_guard lock(mutex_);
  std::vector<SettingEntry> result;
  if (!db_) return result;
  sqlite3_stmt* statement = statements_.all;
  StatementUse use(statement);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    SettingEntry item = valueAt(statement, 1);
    item.key = columnText(statement, 0);
    result.push_back(std::move(item));
  }
  if (rc != SQLITE_DONE) reportFailure("list", "entries");
  return result;
}

}  // namespace renovo::device
