#pragma once
#include <random>

#include "platform/random.hpp"

namespace renovo::device {

// Mersenne Twister; the same seed gives the same sequence with the same standard library.
class StdRandom final : public RandomSource {
 public:
  // Seeded from std::random_device.
  StdRandom();
  explicit StdRandom(unsigned seedValue);

  int range(int minInclusive, int maxExclusive) override;
  void seed(unsigned value) override;

 private:
  std::mt19937 engine_;
};

}  // namespace renovo::device
