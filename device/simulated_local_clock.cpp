#include "device/simulated_local_clock.hpp"

#include <cmath>
#include <utility>

namespace renovo::device {

SimulatedLocalClock::SimulatedLocalClock(LocalDateTime start, std::function<double()> elapsedSeconds)
    : start_(start), elapsed_(std::move(elapsedSeconds)) {}

LocalDateTime SimulatedLocalClock::now() const {
  const double elapsed = elapsed_ ? elapsed_() : 0.0;
  // Whole seconds passed: a notice due at 10:00:05 is not due at 10:00:04.9.
  const auto whole = static_cast<std::int64_t>(std::floor(std::isfinite(elapsed) ? elapsed : 0.0));
  return addSeconds(start_, whole + jumped_);
}

}  // namespace renovo::device
