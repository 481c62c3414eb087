/*
 * Compares the clock's local date and time with fields worked out independently from UTC seconds
 * and a known offset. TimeZone switches the process-wide TZ setting for one table row and puts it
 * back when the row ends.
 */
#include "device/system_clock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace renovo::device {
namespace {

class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> previous_;
};

// Adding the offset first lets the UTC conversion yield local fields, e.g. 19800 seconds for 5:30
// ahead.
LocalDateTime utcPlus(std::time_t seconds, long offset) {
  const std::time_t shifted = seconds + offset;
  std::tm fields{};
  gmtime_r(&shifted, &fields);
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

TEST(SystemLocalClock, GivesTheDateAndTimeInTheLocalZone) {
  // POSIX zone strings: the offset is what is added to local time to get UTC.
  const std::vector<std::pair<const char*, long>> zones = {
      {"UTC0", 0}, {"<+0530>-5:30", 19800}, {"<-03>3", -10800}, {"<+14>-14", 50400}};
  SystemLocalClock clock;
  for (const auto& [zone, offset] : zones) {
    SCOPED_TRACE(zone);
    TimeZone use(zone);
    const std::time_t before = std::time(nullptr);
    const LocalDateTime now = clock.now();
    const std::time_t after = std::time(nullptr);
    // The second may turn while now() runs, so a match with the reading before or after it counts.
    EXPECT_TRUE(now == utcPlus(before, offset) || now == utcPlus(after, offset))
        << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":" << now.minute << ":"
        << now.second;
  }
}

}  // namespace
}  // namespace renovo::device
