#pragma once
// The small SQLite steps that the settings and the notification stores share.
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace renovo::device {

// The text of a column of the current row; empty for NULL.
std::string columnText(sqlite3_stmt* statement, int column);

// Runs SQL that returns no rows; empty on success, else SQLite's message.
std::string execute(sqlite3* db, const char* sql);

// SQLite opens a database and its side files (-journal, -wal, -shm) itself, following
// links and blocking on a FIFO. Empty when each of them is a regular file or absent;
// else the refusal of the first that is not, for the store's one log line.
std::string databaseFilesRefusal(const std::string& databasePath);

// True when anything at all (a FIFO, a link) is where the database goes.
bool databasePresent(const std::string& databasePath);

// The name to hand to sqlite3_open_v2 with SQLITE_OPEN_NOFOLLOW, which then refuses a link
// at the database or a side file even when one is planted after the look above: the
// folder is resolved first, since it may itself be reached through a link.
std::string noFollowName(const std::string& databasePath);

// Reads the whole file without writing to it. True when the check ran, with its verdict
// ("ok" for a sound database) in `verdict`; false with SQLite's message there instead.
bool quickCheck(sqlite3* db, std::string& verdict);

}  // namespace renovo::device
