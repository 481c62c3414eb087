#pragma once
// Feeds script text to the script parser, as the fuzz target and the corpus replay both
// do. A parse error is a refusal. A parse that contradicts itself is a fault: a line's
// shown text must split into the same words, and words written back with quoteWord must
// split into the same texts.
#include <string_view>

#include "fuzz/verdict.hpp"

namespace renovo::fuzz {

Verdict feedScript(std::string_view text);

}  // namespace renovo::fuzz
