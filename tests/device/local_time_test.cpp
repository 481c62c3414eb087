/*
 * Checks calendar arithmetic on local date-times through ISO text: a string is parsed, shifted by
 * a number of seconds and printed again, so parsing, addition and formatting are tested as one
 * round trip. Further cases compare the ordering of two values with that of their epoch seconds,
 * and feed the parser text it has to refuse.
 */
#include "platform/local_time.hpp"

#include <gtest/gtest.h>

#include <string>

namespace renovo::test {
namespace {

struct Addition {
  const char* from;
  long long seconds;
  const char* to;
};

class LocalTimeAddition : public ::testing::TestWithParam<Addition> {};

TEST_P(LocalTimeAddition, CarriesOverDaysMonthsYearsAndLeapDays) {
  LocalDateTime from;
  ASSERT_TRUE(parseIsoText(GetParam().from, from));
  EXPECT_EQ(isoText(addSeconds(from, GetParam().seconds)), GetParam().to);
}

// 36 * 3600 is a day and a half, so 10:00:05 on 1 May becomes 22:00:05 on 2 May. 2100 divides by
// 100 but not by 400 and has no 29 February; 2000 has one.
INSTANTIATE_TEST_SUITE_P(
    Calendar, LocalTimeAddition,
    ::testing::Values(Addition{"2024-05-01T10:00:05", 36 * 3600, "2024-05-02T22:00:05"},
                      Addition{"2024-05-01T10:00:05", 108 * 3600, "2024-05-05T22:00:05"},
                      Addition{"2023-12-31T23:59:59", 1, "2024-01-01T00:00:00"},
                      Addition{"2024-02-28T12:00:00", 86400, "2024-02-29T12:00:00"},
                      Addition{"2023-02-28T12:00:00", 86400, "2023-03-01T12:00:00"},
                      Addition{"2100-02-28T00:00:00", 86400, "2100-03-01T00:00:00"},
                      Addition{"2000-02-28T00:00:00", 86400, "2000-02-29T00:00:00"},
                      Addition{"2024-03-01T00:00:00", -1, "2024-02-29T23:59:59"},
                      Addition{"1970-01-01T00:00:00", -86400, "1969-12-31T00:00:00"}));

// The later value has the smaller day and hour, so a comparison that looked at either before the
// month would fail.
TEST(LocalTime, OrdersByTheCalendar) {
  LocalDateTime a, b;
  ASSERT_TRUE(parseIsoText("2024-01-31T23:00:00", a));
  ASSERT_TRUE(parseIsoText("2024-02-01T01:00:00", b));
  EXPECT_LT(a, b);
  EXPECT_LT(secondsSinceEpoch(a), secondsSinceEpoch(b));
}

TEST(LocalTime, RefusesTextThatIsNotADateAndTime) {
  for (const char* text : {"", "2024-02-30T10:00:00", "2024-13-01T10:00:00", "2024-01-01 10:00:00",
                           "2024-01-01T24:00:00", "2024-01-01T10:00:00Z", "2024-1-01T10:00:00", "tomorrow"}) {
    LocalDateTime t;
    EXPECT_FALSE(parseIsoText(text, t)) << text;
  }
}

}  // namespace
}  // namespace renovo::test
