/*
 * Counts frames into fixed-width time bins and reads percentiles back by summing bins from the
 * fastest up, so a result is a bin's edge, not a measured time.
 */
#include "engine/render/frame_time_stats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace renovo::engine {

void FrameTimeStats::add(double seconds) {
  if (!(seconds >= 0)) return;  // also NaN
  const double bin = std::floor(seconds / kBinSeconds);
  // Compared as a double before the cast, which would be undefined for a huge or infinite value.
  ++bins_[bin >= kBins - 1 ? kBins - 1 : static_cast<std::size_t>(bin)];
  ++count_;
}

void FrameTimeStats::clear() {
  bins_.fill(0);
  count_ = 0;
}

double FrameTimeStats::percentile(double share) const {
  if (count_ == 0) return 0;
  // The upper edge of the bin where `share` of the frames is reached: that many took less.
  const double part = std::clamp(share, 0.0, 1.0) * static_cast<double>(count_);
  // At least one frame, since zero would be met by an empty first bin. Three frames at share 0.5
  // give 1.5, so the second counts.
  const auto wanted = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(part)));
  std::int64_t seen = 0;
  for (int i = 0; i < kBins; ++i) {
    seen += bins_[static_cast<std::size_t>(i)];
    if (seen >= wanted) return (i + 1) * kBinSeconds;
  }
  return kBins * kBinSeconds;
}

std::string FrameTimeStats::describe() const {
  char line[96];
  std::snprintf(line, sizeof line, "%lld frames, median %.1f ms, 95th percentile %.1f ms",
                static_cast<long long>(count_), percentile(0.5) * 1000, percentile(0.95) * 1000);
  return line;
}

}  // namespace renovo::engine
