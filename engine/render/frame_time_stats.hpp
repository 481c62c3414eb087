#pragma once
// Frame times gathered over a run for the summary a window run logs at its end: how many
// frames, their median and 95th percentile. Kept as a histogram of tenths of a
// millisecond, so an hours-long run costs no more memory and no frame allocates.
#include <array>
#include <cstdint>
#include <string>

namespace renovo::engine {

class FrameTimeStats {
 public:
  static constexpr double kBinSeconds = 0.0001;
  static constexpr int kBins = 5000;  // up to half a second; slower frames share the last bin

  void add(double seconds);
  void clear();
  std::int64_t count() const { return count_; }
  // The time under which `share` (0..1) of the frames took, in seconds, rounded up to a
  // tenth of a millisecond; 0 with no frames.
  double percentile(double share) const;
  // "N frames, median M ms, 95th percentile P ms".
  std::string describe() const;

 private:
  std::array<std::uint32_t, kBins> bins_{};
  std::int64_t count_ = 0;
};

}  // namespace renovo::engine
