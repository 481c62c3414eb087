/*
 * Prints a fault's message and flushes it before aborting, since abort need not flush streams.
 */
#include "fuzz/verdict.hpp"

#include <cstdio>
#include <cstdlib>

namespace renovo::fuzz {

void reportFault(std::string_view what) {
  std::fprintf(stderr, "fuzz fault: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace renovo::fuzz
