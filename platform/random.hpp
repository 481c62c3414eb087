#pragma once
namespace renovo {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  virtual int range(int minInclusive, int maxExclusive) = 0;
  virtual void seed(unsigned value) = 0;
};

}  // namespace renovo
