#pragma once
// Feeds bytes to the MS-NRBF reader, as the fuzz target and the corpus replay both do.
// A refusal must say why. A graph that is accepted must survive the writer: written again
// and read back, it must give the same values.
#include <string>
#include <string_view>

#include "fuzz/verdict.hpp"

namespace renovo::fuzz {

Verdict feedNrbf(std::string_view bytes, std::string* error = nullptr);

// The seeds are kept as text: hexadecimal byte pairs, with "#" starting a comment to the
// end of the line and white space ignored. Throws std::invalid_argument on other text.
std::string decodeHexSeed(std::string_view text);

}  // namespace renovo::fuzz
