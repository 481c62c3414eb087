/*
 * Logs what an operation could not find as "operation: what", either each time or once per flag
 * that the caller keeps.
 */
#include "platform/scene_faults.hpp"

#include <string>

#include "platform/log.hpp"

namespace renovo {

void reportMissing(std::string_view operation, std::string_view what) {
  std::string line(operation);
  line += ": ";
  line += what;
  log(line);
}

void reportMissingOnce(bool& reported, std::string_view operation, std::string_view what) {
  if (reported) return;
  reported = true;
  reportMissing(operation, what);
}

}  // namespace renovo
