/*
 * Draws integers from a half-open range out of one engine, which seed() restarts.
 */
#include "device/std_random.hpp"

namespace renovo::device {

StdRandom::StdRandom() : engine_(std::random_device{}()) {}

StdRandom::StdRandom(unsigned seedValue) : engine_(seedValue) {}

int StdRandom::range(int minInclusive, int maxExclusive) {
  // An empty or reversed range, such as (5, 5), gives 5 and does not advance the engine.
  if (maxExclusive <= minInclusive) return minInclusive;
  // maxExclusive > minInclusive, so maxExclusive - 1 cannot overflow.
  std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
  return distribution(engine_);
}

void StdRandom::seed(unsigned value) { engine_.seed(value); }

}  // namespace renovo::device
