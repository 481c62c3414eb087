/*
 * Wraps the SQLite calls and file checks around opening a database. The path checks split the path
 * into folder and file name and are meant to run before the open; the others need an open
 * connection or a current row.
 */
#include "device/sqlite_helpers.hpp"

#include <sqlite3.h>

#include <filesystem>

#include "device/data_file.hpp"

namespace renovo::device {

std::string columnText(sqlite3_stmt* statement, int column) {
  // The text is fetched before its size, because fetching may convert the value and the size must
  // be that of the converted text. Using the size keeps embedded zero bytes.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

std::string execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  // SQLite allocated the message, so it is copied before being freed.
  std::string problem = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return problem;
}

namespace {

std::string folderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path().string() : ".";
}

}  // namespace

std::string databaseFilesRefusal(const std::string& databasePath) {
  const std::filesystem::path path(databasePath);
  const std::string name = path.filename().string(), folder = folderOf(path);
  // The empty suffix checks the database itself first.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    if (std::string refusal = dataEntryRefusal(folder, name + suffix); !refusal.empty()) return refusal;
  }
  return {};
}

bool databasePresent(const std::string& databasePath) {
  const std::filesystem::path path(databasePath);
  return dataEntryPresent(folderOf(path), path.filename().string());
}

std::string noFollowName(const std::string& databasePath) {
  const std::filesystem::path path(databasePath);
  std::error_code error;
  // Only the folder is resolved; the last part stays as given, so a link there is still visible to
  // the open.
  const std::filesystem::path folder = std::filesystem::canonical(path.parent_path(), error);
  return error ? databasePath : (folder / path.filename()).string();
}

bool quickCheck(sqlite3* db, std::string& verdict) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK) {
    verdict = sqlite3_errmsg(db);
    return false;
  }
  const bool ran = sqlite3_step(statement) == SQLITE_ROW;
  // Only the first row is read, so a damaged file reports its first problem.
  verdict = ran ? columnText(statement, 0) : std::string(sqlite3_errmsg(db));
  sqlite3_finalize(statement);
  return ran;
}

}  // namespace renovo::device
