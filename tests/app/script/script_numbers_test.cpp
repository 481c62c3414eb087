// The one reader of a script's numbers: what each kind takes and refuses, at the edges
// where a hand-rolled reader used to differ (signs, floats past a float's range, counts
// below zero, fractions by zero).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "app/script/script_numbers.hpp"
#include "app/script_fixture.hpp"

namespace renovo::test {
namespace {

// The two readers part on -3, which is a whole number but no count. A plus sign is taken by both,
// while a fraction, trailing letters and a hex prefix are refused by both.
TEST(ScriptNumbers, WholeNumbersAndCounts) {
  struct Case {
    const char* text;
    // An empty optional means the reader must refuse the text, so has_value() is the expected
    // return value.
    std::optional<std::int64_t> whole, count;
  };
  // 99999999999999999999 is past the 64-bit maximum of 9223372036854775807 and has to be refused,
  // not wrapped or clamped.
  const Case cases[] = {
      {"12", 12, 12},  {"+3", 3, 3},    {"0", 0, 0},  {"-3", -3, std::nullopt},
      {"1.5", {}, {}}, {"12a", {}, {}}, {"", {}, {}}, {"99999999999999999999", {}, {}},
      {"0x5", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects -99, so a reader that returns true without storing its result fails the
    // comparison.
    std::int64_t n = -99;
    EXPECT_EQ(app::readWhole(c.text, n), c.whole.has_value());
    if (c.whole) {
      EXPECT_EQ(n, *c.whole);
    }
    // Reset between the readers, or the 12 stored by readWhole would hide a readCount that stored
    // nothing.
    n = -99;
    EXPECT_EQ(app::readCount(c.text, n), c.count.has_value());
    if (c.count) {
      EXPECT_EQ(n, *c.count);
    }
  }
}

TEST(ScriptNumbers, NumbersAndFloats) {
  struct Case {
    const char* text;
    bool number, isFloat;
  };
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38. 1e400 is past the
  // double as well, so both readers refuse it.
  const Case cases[] = {
      {"0.5", true, true},   {"+0.5", true, true},    {"-2", true, true},    {"1e-3", true, true},
      {"1e39", true, false}, {"1e400", false, false}, {"inf", false, false}, {"nan", false, false},
      {"1/2", false, false}, {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double d = 0;
    EXPECT_EQ(app::readNumber(c.text, d), c.number);
    float f = 0;
    EXPECT_EQ(app::readFloat(c.text, f), c.isFloat);
  }
  float f = 0;
  ASSERT_TRUE(app::readFloat("-0.866", f));
  EXPECT_EQ(f, -0.866f);
}

class ScriptNumberArgs : public ScriptTest {};

TEST_F(ScriptNumberArgs, EachCommandSaysWhatTheWordIsNot) {
  struct Case {
    const char* script;
    const char* failure;  // empty: holds
  };
  const Case cases[] = {
      {"step 1/0\n", "t.play:1: step 1/0: \"1/0\" is not a frame time in seconds"},
      {"step 1/x\n", "t.play:1: step 1/x: \"1/x\" is not a frame time in seconds"},
      {"step 1/120\n", ""},
      {"expect-hit 0 0 1e39 0 0 1 100 none\n",
       "t.play:1: expect-hit 0 0 1e39 0 0 1 100 none: \"1e39\" is not a number"},
      {"scene 0\nexpect-count Door +1\n", ""},
      {"scene 0\nexpect-count Door 1.0\n", "t.play:2: expect-count Door 1.0: N must be a whole number from 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const app::ScriptResult r = run(c.script);
    if (std::string(c.failure).empty()) {
      EXPECT_TRUE(r.passed()) << r.message;
    } else {
      EXPECT_EQ(r.message, c.failure);
    }
  }
}

}  // namespace
}  // namespace renovo::test
