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

// Reads the whole file without writing to it. True when the check ran, with its verdict
// ("ok" for a sound database) in `verdict`; false with SQLite's message there instead.
bool quickCheck(sqlite3* db, std::string& verdict);

}  // namespace renovo::device
