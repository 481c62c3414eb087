#pragma once
#include <compare>
#include <cstdint>
#include <cstdio>
#include <string>

namespace renovo {

// A date and time on the player's wall clock, without a zone.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
  friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual LocalDateTime now() const = 0;
};

namespace detail {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's
// civil-days algorithm), valid for any year an int holds.
inline std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

inline void civilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace detail

// Calendar arithmetic on the wall clock, as a phone's date type does it: days of 86,400
// seconds, no zone changes. Fields out of their range (a 13th month) are carried over.
inline std::int64_t secondsSinceEpoch(const LocalDateTime& t) {
  // Months out of range carry into years first, so "month 13" is January next year.
  const std::int64_t months = std::int64_t{t.year} * 12 + (t.month - 1);
  const std::int64_t year = detail::floorDiv(months, 12);
  const std::int64_t month = months - year * 12 + 1;
  const std::int64_t days = detail::daysFromCivil(year, month, 1) + (t.day - 1);
  return days * 86400 + std::int64_t{t.hour} * 3600 + std::int64_t{t.minute} * 60 + t.second;
}

inline LocalDateTime fromSecondsSinceEpoch(std::int64_t seconds) {
  const std::int64_t days = detail::floorDiv(seconds, 86400);
  const std::int64_t rest = seconds - days * 86400;
  LocalDateTime t;
  std::int64_t year = 0;
  detail::civilFromDays(days, year, t.month, t.day);
  t.year = static_cast<int>(year);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

// "2024-05-01T10:00:05".
inline std::string isoText(const LocalDateTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

// Reads isoText's form; false for anything else or an impossible date.
inline bool parseIsoText(const std::string& text, LocalDateTime& out) {
  LocalDateTime t;
  char tail = 0;
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day,
                                       &t.hour, &t.minute, &t.second, &tail) != 6)
    return false;
  // A date that arithmetic would carry over (February 30th) is not a date.
  if (fromSecondsSinceEpoch(secondsSinceEpoch(t)) != t || isoText(t) != text) return false;
  out = t;
  return true;
}

inline LocalDateTime addSeconds(const LocalDateTime& t, std::int64_t seconds) {
  return fromSecondsSinceEpoch(secondsSinceEpoch(t) + seconds);
}

}  // namespace renovo
