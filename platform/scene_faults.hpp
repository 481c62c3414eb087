#pragma once
// The game relies on its scene being complete. Where a scene falls short (a missing
// component or child, an index outside its array, no tool in hand, no device service), the
// operation that finds out does nothing and says so in one log line: "Class.Operation: what
// is missing".
#include <string_view>

namespace renovo {

void reportMissing(std::string_view operation, std::string_view what);

// For steps that run every frame: reports the first time only, so a broken scene does not
// flood the log. `reported` is the caller's own flag.
void reportMissingOnce(bool& reported, std::string_view operation, std::string_view what);

}  // namespace renovo
