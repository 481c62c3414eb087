#pragma once
// The services as they stand with the settings store swapped for one in memory, and the
// log's capture on and empty: the start of most scene tests.
#include "platform/log.hpp"
#include "platform/services.hpp"
#include "support/memory_settings.hpp"

namespace renovo::test {

// Returns the services as they were, for the test to put back at its end.
inline Services installMemorySettings(MemorySettings& settings) {
  Services saved = Services::current();
  Services s = saved;
  s.settings = &settings;
  Services::install(s);
  Log::setCaptureEnabled(true);
  Log::clearCapture();
  return saved;
}

}  // namespace renovo::test
