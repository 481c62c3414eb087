/*
 * Rounds a double to the value its shortest decimal text reads back as, using float digits when a
 * float holds it exactly.
 */
#include "app/inspect/json_number.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace renovo::app {

double jsonNumber(double v) {
  if (!std::isfinite(v)) return v;
  char text[32];
  const float f = static_cast<float>(v);
  // One byte is held back for the terminator strtod needs.
  const auto [end, ec] = static_cast<double>(f) == v ? std::to_chars(text, text + sizeof text - 1, f)
                                                     : std::to_chars(text, text + sizeof text - 1, v);
  if (ec != std::errc()) return v;
  *end = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace renovo::app
