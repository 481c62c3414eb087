#pragma once
// The wall clock of headless play: a start time moved on by the world's simulated time
// and by jumps that a script or test asks for, so that days pass without waiting.
#include <cstdint>
#include <functional>

#include "platform/local_time.hpp"

namespace renovo::device {

class SimulatedLocalClock final : public LocalClock {
 public:
  // `elapsedSeconds` reads the seconds passed since the start (the world's real time).
  SimulatedLocalClock(LocalDateTime start, std::function<double()> elapsedSeconds);
  LocalDateTime now() const override;
  void jump(std::int64_t seconds) { jumped_ += seconds; }

 private:
  LocalDateTime start_;
  std::function<double()> elapsed_;
  std::int64_t jumped_ = 0;
};

}  // namespace renovo::device
