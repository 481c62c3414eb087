#pragma once
#include <iosfwd>

#include "app/options.hpp"

namespace renovo::app {

// renovo settings list: every key with its type and value, as a JSON array of
// {"key", "type": "int"|"string", "value"}, ordered by key.
// renovo settings get KEY: the value alone (exit 1 and one line on `err` when absent).
// Reads DATA_DIR/settings.sqlite; a missing file reads as an empty store and is not made.
int runSettingsCommand(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace renovo::app
