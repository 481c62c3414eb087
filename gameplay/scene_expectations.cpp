/*
 * Logs scene faults as "operation: what", every time or once per flag.
 */
#include "gameplay/scene_expectations.hpp"

#include <string>

#include "platform/log.hpp"

namespace renovo::gameplay {

void reportMissing(std::string_view operation, std::string_view what) {
  std::string line(operation);
  line += ": ";
  line += what;
  log(line);
}

void reportMissingOnce(bool& reported, std::string_view operation, std::string_view what) {
  if (reported) return;
  // The caller owns the flag; once set, it silences other messages sharing it too.
  reported = true;
  reportMissing(operation, what);
}

}  // namespace renovo::gameplay
