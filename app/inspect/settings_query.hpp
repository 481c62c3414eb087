#pragma once
#include <iosfwd>

#include "app/options.hpp"

namespace renovo::app {

// renovo settings list: every key with its type and value, as a JSON array of
// {"key", "type": "int"|"string", "value"}, ordered by key.
// renovo settings get KEY: the value alone (exit 1 and one line on `err` when absent).
// Reads DATA_DIR/settings.sqlite read-only and changes nothing in or beside it, so it
// works on a write-protected file or folder and while the game runs; a missing file
// reads as an empty store and is not made. Exit 1 and one line on `err` for a file that
// is not a sound settings store (corrupt, another program's tables).
int runSettingsCommand(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace renovo::app
