/*
 * Steps a render scale down when many recent frames run over budget, and up after a long run of
 * frames with room to spare. Each valid time enters the ring and slowBits_, then lowering is
 * tested before raising. change() applies either and empties the history, so the next decision
 * rests on frames at the new scale.
 */
#include "engine/render/render_scale_governor.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "platform/log.hpp"

namespace renovo::engine {

float RenderScaleGovernor::frame(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return scale();
  recent_[next_] = static_cast<float>(seconds);
  next_ = (next_ + 1) % kSlowWindow;
  seen_ = std::min(seen_ + 1, kSlowWindow);
  slowBits_ = ((slowBits_ << 1) | (seconds > kFrameBudget ? 1u : 0u)) & ((1u << kSlowWindow) - 1);
  if (sinceRaise_ >= 0 && ++sinceRaise_ > kRegretWindow) sinceRaise_ = -1;

  if (step_ + 1 < kSteps.size() && seen_ == kSlowWindow && std::popcount(slowBits_) >= kSlowToLower) {
    // Repeated regrets take the wait from 180 to 360, 720 and then 1440 frames, where it stays.
    if (sinceRaise_ >= 0) raiseWait_ = std::min(raiseWait_ * 2, kMaxRaiseWait);
    sinceRaise_ = -1;
    change(static_cast<int>(step_) + 1);
    return scale();
  }
  if (step_ == 0) return scale();
  const double grow = kSteps[step_ - 1] / kSteps[step_];
  // Pixels grow with the square of the scale. From 0.85 to 1, grow * grow is about 1.38, so a
  // frame must take under about 10.8 ms to fit in 15 ms.
  roomy_ = seconds * grow * grow <= kFrameBudget * kHeadroom ? roomy_ + 1 : 0;
  if (roomy_ >= raiseWait_) {
    sinceRaise_ = 0;
    change(static_cast<int>(step_) - 1);
  }
  return scale();
}

void RenderScaleGovernor::change(int step) {
  // What the frames took: the median of the last few, so one odd frame does not speak.
  std::array<float, kSlowWindow> last = recent_;
  const auto n = static_cast<std::size_t>(seen_);
  std::nth_element(last.begin(), last.begin() + n / 2, last.begin() + n);
  const float was = scale();
  step_ = static_cast<std::size_t>(step);
  char line[96];
  std::snprintf(line, sizeof line, "Render scale %g (was %g): frames took %.0f ms", static_cast<double>(scale()),
                static_cast<double>(was), static_cast<double>(last[n / 2]) * 1000);
  log(line);
  slowBits_ = 0;
  seen_ = 0;
  next_ = 0;
  roomy_ = 0;
}

}  // namespace renovo::engine
