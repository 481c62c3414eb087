#include "device/system_clock.hpp"

#include <ctime>

namespace renovo::device {

LocalDateTime SystemLocalClock::now() const {
  const std::time_t seconds = std::time(nullptr);
  std::tm fields{};
  // localtime_r, unlike localtime, shares no buffer between threads.
  if (!localtime_r(&seconds, &fields)) return {};
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

}  // namespace renovo::device
