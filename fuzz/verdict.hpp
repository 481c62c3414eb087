#pragma once
// What a feeder makes of one input. Refusing bad input is an answer; a fault is not, and
// ends the process so that the fuzzer (or the replay test) sees it.
#include <string_view>

namespace renovo::fuzz {

enum class Verdict { Accepted, Refused };

// Prints `what` to standard error and aborts.
[[noreturn]] void reportFault(std::string_view what);

}  // namespace renovo::fuzz
