#pragma once
// Feeds an in-house ad service answer to the record reader, as the fuzz target and the
// corpus replay both do. A refusal must come with exactly one log line and leave the
// record as it was; an accepted answer must be a JSON object whose known keys, where
// present, hold what the record now holds.
#include <string_view>

#include "fuzz/verdict.hpp"

namespace renovo::fuzz {

Verdict feedAdAnswer(std::string_view text);

}  // namespace renovo::fuzz
