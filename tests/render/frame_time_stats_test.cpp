/*
 * Checks the frame time statistics, which take times in seconds and sort them into bins a tenth of
 * a millisecond wide. A percentile is answered in seconds as the upper edge of the bin it falls
 * in, so 12.34 ms reads as 12.4. The tests scale by 1000 to compare in milliseconds.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/render/frame_time_stats.hpp"

namespace renovo::test {
namespace {

using engine::FrameTimeStats;

TEST(FrameTimeStats, MedianAndNinetyFifthPercentileToATenthOfAMillisecond) {
  std::vector<double> oneTo100;
  // A fiftieth into each tenth of a millisecond, so that no time lies on a bin's edge.
  for (int ms = 100; ms >= 1; --ms) oneTo100.push_back((ms + 0.02) / 1000);
  struct Case {
    const char* what;
    std::vector<double> seconds;
    double median, p95;  // ms
  } cases[] = {
      {"one frame", {0.01234}, 12.4, 12.4},
      {"1 to 100 ms, in any order", oneTo100, 50.1, 95.1},
      {"one slow frame in twenty is past the 95th percentile",
       {0.01002, 0.01002, 0.01002, 0.01002, 0.01002, 0.01002, 0.01002, 0.01002, 0.01002, 0.01002, 0.01002, 0.01002,
        0.01002, 0.01002, 0.01002, 0.01002, 0.01002, 0.01002, 0.01002, 0.08002},
       10.1, 10.1},
      {"slower than half a second shares the last bin", {2.0, 3.0}, 500, 500},
      {"negative and NaN times are left out", {-1.0, std::numeric_limits<double>::quiet_NaN(), 0.00402}, 4.1, 4.1},
  };
  // A new object for each case keeps the counts apart. In the twenty-frame case the 95th
  // percentile is the 19th time in order, still 10.02 ms, so the 80.02 ms frame does not show.
  for (const Case& c : cases) {
    FrameTimeStats stats;
    for (double s : c.seconds) stats.add(s);
    EXPECT_NEAR(stats.percentile(0.5) * 1000, c.median, 1e-6) << c.what;
    EXPECT_NEAR(stats.percentile(0.95) * 1000, c.p95, 1e-6) << c.what;
  }
}

TEST(FrameTimeStats, DescribesCountMedianAndPercentileAndClears) {
  FrameTimeStats stats;
  EXPECT_EQ(stats.describe(), "0 frames, median 0.0 ms, 95th percentile 0.0 ms");
  // With 21 frames, 0.95 * 21 = 19.95 points to the 20th in order, 40.02 ms, which reads as 40.1;
  // the 45.02 ms frame lies past it.
  for (int i = 0; i < 19; ++i) stats.add(0.01202);
  stats.add(0.04002);
  stats.add(0.04502);
  EXPECT_EQ(stats.count(), 21);
  EXPECT_EQ(stats.describe(), "21 frames, median 12.1 ms, 95th percentile 40.1 ms");
  stats.clear();
  EXPECT_EQ(stats.count(), 0);
  // With no frames the answer is plain 0, with no division by the empty count showing through as
  // NaN.
  EXPECT_EQ(stats.percentile(0.5), 0);
}

}  // namespace
}  // namespace renovo::test
