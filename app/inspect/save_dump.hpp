#pragma once
#include <iosfwd>

#include "app/options.hpp"

namespace renovo::app {

// renovo save dump FILE: the save file's `Save` record as one JSON object, its members in
// the file's order and its lists as arrays. A file that cannot be read or does not hold a
// `Save` gets one line on `err` saying why, and exit status 1.
int runSaveDump(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace renovo::app
