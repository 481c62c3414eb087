/*
 * Checks integer draws against a half-open range: the low end can come up, the high end must not.
 * The sequence tests collect values through draws, so equal lists need the same seed and the same
 * position in the sequence.
 */
#include "device/std_random.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace renovo::device {
namespace {

std::vector<int> draws(RandomSource& random, int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(random.range(0, 1000000));
  return values;
}

TEST(StdRandom, StaysInItsRangeAndReachesEveryValueOfASmallOne) {
  StdRandom random(12345);
  // Sizes are 1, 2, 6, 6, 3, 3 and the full int span, so both ends of int are covered.
  const std::vector<std::pair<int, int>> ranges = {
      {0, 1}, {0, 2}, {1, 7}, {-3, 3}, {INT_MAX - 3, INT_MAX}, {INT_MIN, INT_MIN + 3}, {INT_MIN, INT_MAX},
  };
  for (const auto& [low, high] : ranges) {
    SCOPED_TRACE(std::to_string(low) + ".." + std::to_string(high));
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
      const int value = random.range(low, high);
      ASSERT_GE(value, low);
      ASSERT_LT(value, high);
      seen.insert(value);
    }
    // Widened before subtracting: INT_MAX - INT_MIN is 4294967295, which overflows int.
    const long long size = static_cast<long long>(high) - low;
    // With at most six values, missing one in 3000 draws is practically impossible.
    if (size <= 6) {
      EXPECT_EQ(static_cast<long long>(seen.size()), size);
    } else {
      EXPECT_GT(seen.size(), 2900u) << "values should spread over a wide range";
    }
  }
}

TEST(StdRandom, AnEmptyRangeGivesItsMinimum) {
  StdRandom random(1);
  for (const auto& [low, high] : std::vector<std::pair<int, int>>{{5, 5}, {5, 4}, {INT_MAX, INT_MIN}, {-1, -9}}) {
    EXPECT_EQ(random.range(low, high), low);
  }
}

TEST(StdRandom, TheSameSeedRepeatsTheSequence) {
  StdRandom first(42);
  StdRandom second(42);
  EXPECT_EQ(draws(first, 50), draws(second, 50));

  StdRandom other(43);
  // Puts first back to the start of its sequence after the 50 draws above, so the comparison with
  // seed 43 begins level.
  first.seed(42);
  EXPECT_NE(draws(first, 50), draws(other, 50));

  first.seed(7);
  second.seed(7);
  EXPECT_EQ(draws(first, 50), draws(second, 50));
}

TEST(StdRandom, UnseededSourcesDiffer) {
  StdRandom first;
  StdRandom second;
  EXPECT_NE(draws(first, 20), draws(second, 20));
}

}  // namespace
}  // namespace renovo::device
