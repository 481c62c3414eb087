#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/render_scale_governor.hpp"
#include "platform/log.hpp"

namespace renovo::test {
namespace {

using engine::RenderScaleGovernor;

// `frames` frames that each took `ms` milliseconds of work.
struct Stretch {
  int frames;
  double ms;
};
// The scale in force after the first `frame` frames.
struct Check {
  int frame;
  float scale;
};

std::vector<Stretch> repeat(int times, const std::vector<Stretch>& runs) {
  std::vector<Stretch> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), runs.begin(), runs.end());
  return out;
}
std::vector<Stretch> join(std::vector<Stretch> a, const std::vector<Stretch>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int scaleLines() {
  int n = 0;
  for (const auto& l : Log::captured()) n += l.rfind("Render scale ", 0) == 0;
  return n;
}

TEST(RenderScaleGovernor, FrameTimesMoveTheScaleByStepsWithHysteresis) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Lowering takes 6 slow frames of the last 12, all drawn at the scale it leaves; a raise
  // from 0.85 takes 180 frames in a row that would fit at 1 even if all of them were fill
  // work (10 ms does, 12 ms does not).
  const std::vector<Stretch> lowered = {{12, 25}};
  struct Case {
    const char* what;
    std::vector<Stretch> runs;
    std::vector<Check> checks;
    int changes;
  } cases[] = {
      {"frames within the budget keep full size", {{1000, 16.5}}, {{1000, 1}}, 0},
      {"a scene loading in one long frame moves nothing", {{10, 10}, {1, 2000}, {500, 10}}, {{511, 1}}, 0},
      {"frames that cannot be times are left out", {{20, nan}, {20, -5}, {20, 10}}, {{60, 1}}, 0},
      {"five slow frames of every twelve keep it", repeat(50, {{5, 30}, {7, 10}}), {{600, 1}}, 0},
      {"every other frame slow lowers it", repeat(6, {{1, 20}, {1, 10}}), {{11, 1}, {12, 0.85f}}, 1},
      {"six slow frames in a row lower it one step", {{12, 10}, {6, 25}}, {{17, 1}, {18, 0.85f}}, 1},
      {"slow frames go on lowering it, to half and no further",
       {{1000, 25}},
       {{11, 1}, {12, 0.85f}, {23, 0.85f}, {24, 0.7f}, {36, 0.6f}, {47, 0.6f}, {48, 0.5f}, {1000, 0.5f}},
       4},
      {"a stretch with room raises it", join(lowered, {{180, 10}}), {{12 + 179, 0.85f}, {12 + 180, 1}}, 2},
      {"without clear room it stays", join(lowered, {{3000, 12}}), {{3012, 0.85f}}, 1},
      {"one frame without room starts the stretch again",
       join(lowered, {{100, 10}, {1, 12}, {180, 10}}),
       {{12 + 101 + 179, 0.85f}, {12 + 101 + 180, 1}},
       2},
      {"a raise taken back soon doubles the wait for the next",
       join(lowered, {{180, 10}, {12, 25}, {360, 10}}),
       {{192, 1}, {204, 0.85f}, {204 + 359, 0.85f}, {204 + 360, 1}},
       4},
      {"a raise that held for long does not lengthen the wait",
       join(lowered, {{180, 10}, {700, 10}, {6, 25}, {180, 10}}),
       {{192, 1}, {897, 1}, {898, 0.85f}, {898 + 179, 0.85f}, {898 + 180, 1}},
       4},
      {"raised back from half a step at a time",
       join({{48, 25}}, {{180, 5}, {180, 5}, {180, 5}, {180, 5}, {100, 5}}),
       {{48, 0.5f}, {228, 0.6f}, {408, 0.7f}, {588, 0.85f}, {767, 0.85f}, {768, 1}, {868, 1}},
       8},
  };
  for (const Case& c : cases) {
    Log::clearCapture();
    RenderScaleGovernor governor;
    std::vector<float> after;  // the scale after each frame
    for (const Stretch& r : c.runs)
      for (int i = 0; i < r.frames; ++i) after.push_back(governor.frame(r.ms / 1000));
    for (const Check& k : c.checks) {
      ASSERT_LE(k.frame, static_cast<int>(after.size())) << c.what;
      EXPECT_EQ(after[static_cast<std::size_t>(k.frame - 1)], k.scale) << c.what << ", after frame " << k.frame;
    }
    EXPECT_EQ(scaleLines(), c.changes) << c.what;
  }
}

TEST(RenderScaleGovernor, TheWaitAfterRaisesTakenBackStopsGrowing) {
  RenderScaleGovernor governor;
  auto feed = [&](int frames, double ms) {
    for (int i = 0; i < frames; ++i) governor.frame(ms / 1000);
    return governor.scale();
  };
  feed(12, 25);
  int wait = RenderScaleGovernor::kFirstRaiseWait;
  for (int regrets = 0; regrets < 5; ++regrets) {
    ASSERT_EQ(feed(wait - 1, 10), 0.85f) << regrets;
    ASSERT_EQ(feed(1, 10), 1.0f) << regrets;
    ASSERT_EQ(feed(12, 25), 0.85f) << regrets;
    wait = std::min(wait * 2, RenderScaleGovernor::kMaxRaiseWait);
  }
  EXPECT_EQ(wait, RenderScaleGovernor::kMaxRaiseWait);
  EXPECT_EQ(feed(wait - 1, 10), 0.85f);
  EXPECT_EQ(feed(1, 10), 1.0f);
}

// A frame that costs `fixedMs` plus `fillMs` at full size, the fill part shrinking with the
// drawn area: the scale settles where frames fit and does not swing back and forth.
TEST(RenderScaleGovernor, AFillBoundLoadSettlesWhereItFits) {
  struct Case {
    double fixedMs, fillMs;
    float settled;
    int changes;
  } cases[] = {
      {2, 10, 1, 0},       // 12 ms at full size
      {4, 20, 0.7f, 2},    // 24 ms at 1, 18.5 at 0.85, 13.8 at 0.7
      {1, 18, 0.85f, 1},   // 19 ms at 1, 14 at 0.85 (19.4 foreseen at 1: no room)
      {10, 30, 0.5f, 4},   // 17.5 ms even at half: as low as it goes
      {1, 60, 0.5f, 4},    // 16 ms at half
  };
  for (const Case& c : cases) {
    Log::clearCapture();
    RenderScaleGovernor governor;
    float scale = 1;
    for (int i = 0; i < 20000; ++i) {
      // A little jitter, the same every run: frames on a real machine are never alike.
      const double jitter = (i % 7 - 3) * 0.2;
      scale = governor.frame((c.fixedMs + c.fillMs * scale * scale + jitter) / 1000);
    }
    EXPECT_EQ(scale, c.settled) << c.fixedMs << " + " << c.fillMs;
    EXPECT_EQ(scaleLines(), c.changes) << c.fixedMs << " + " << c.fillMs;
  }
}

TEST(RenderScaleGovernor, AChangeLogsTheNewScaleTheOldAndWhatTheFramesTook) {
  Log::clearCapture();
  RenderScaleGovernor governor;
  for (int i = 0; i < 12; ++i) governor.frame(0.010);
  for (int i = 0; i < 6; ++i) governor.frame(0.030);
  ASSERT_EQ(Log::captured().size(), 1u);
  // The last twelve frames: six of 10 ms and six of 30 ms; their median is the upper one.
  EXPECT_EQ(Log::captured()[0], "Render scale 0.85 (was 1): frames took 30 ms");
}

}  // namespace
}  // namespace renovo::test
