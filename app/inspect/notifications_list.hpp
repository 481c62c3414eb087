#pragma once
#include <iosfwd>

#include "app/options.hpp"

namespace renovo::app {

// renovo notifications list: the registered channels and the scheduled notifications,
// soonest first, with their fire times in local time, as one JSON object
// {"channels": [...], "notifications": [...]}. Reads DATA_DIR/notifications.sqlite
// read-only; a missing file is an empty schedule. Exit 1 and one line on `err` for a file
// that cannot be read.
int runNotificationsCommand(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace renovo::app
