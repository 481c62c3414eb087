/*
 * Turns a frame's draws into few GL calls in three steps. RankTable gives each address a small
 * number, sortByState orders draws by those numbers, and instanceRuns merges equal neighbours.
 * Merging looks just at the run before, so unsorted input gives more runs, not wrong ones.
 */
#include "engine/render/draw_queue.hpp"

#include <algorithm>
#include <tuple>

namespace renovo::engine {

namespace {
// A tuple of references into d, compared field by field from the left, so shader outweighs all the
// rest.
auto stateKey(const SurfaceDraw& d) {
  return std::tie(d.shader, d.material, d.texture, d.mesh, d.firstIndex, d.highlight);
}
}  // namespace

std::size_t RankTable::home(const void* thing) const {
  // Fibonacci hashing: the address's low bits are alignment, its high ones change rarely.
  const auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(thing)) * 0x9E3779B97F4A7C15ull;
  // Multiplying carries the address's bits upward, so the index comes from bit 32 on; the mask
  // needs a power-of-two length above zero.
  return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
}

void RankTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(old.size() * 2, 64), Slot{});
  for (const Slot& s : old) {
    if (!s.thing) continue;
    std::size_t i = home(s.thing);
    while (slots_[i].thing) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = s;
  }
}

std::uint32_t RankTable::of(const void* thing) {
  if (!thing) return 0;
  // Keeps at least half the slots empty, so the probe below always meets a free one and ends. 64
  // slots hold 32 things; with 32 in, the next call grows to 128, even for a known thing.
  if ((static_cast<std::size_t>(count_) + 1) * 2 > slots_.size()) grow();
  std::size_t i = home(thing);
  for (;; i = (i + 1) & (slots_.size() - 1)) {
    Slot& s = slots_[i];
    if (s.thing == thing) return s.rank;
    if (!s.thing) {
      s = {thing, ++count_};
      return s.rank;
    }
  }
}

void RankTable::clear() {
  if (count_ == 0) return;
  std::fill(slots_.begin(), slots_.end(), Slot{});
  count_ = 0;
}

void sortByState(std::vector<SurfaceDraw>& draws) {
  // Stable by the place each came in, which a stable sort would keep in a buffer of its
  // own, made and freed on every call.
  for (std::size_t i = 0; i < draws.size(); ++i) draws[i].order = static_cast<std::uint32_t>(i);
  std::sort(draws.begin(), draws.end(), [](const SurfaceDraw& a, const SurfaceDraw& b) {
    const auto ka = stateKey(a), kb = stateKey(b);
    if (ka != kb) return ka < kb;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.order < b.order;
  });
}

std::vector<DrawRun> instanceRuns(const std::vector<SurfaceDraw>& sorted, std::size_t maxInstances) {
  std::vector<DrawRun> runs;
  instanceRuns(sorted, maxInstances, runs);
  return runs;
}

void instanceRuns(const std::vector<SurfaceDraw>& sorted, std::size_t maxInstances, std::vector<DrawRun>& runs) {
  runs.clear();
  const std::size_t cap = std::max<std::size_t>(maxInstances, 1);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (!runs.empty()) {
      DrawRun& last = runs.back();
      // Compared with the run's first draw. Five equal draws with a cap of 2 give {0,2}, {2,2},
      // {4,1}.
      if (last.count < cap && stateKey(sorted[last.first]) == stateKey(sorted[i])) {
        ++last.count;
        continue;
      }
    }
    runs.push_back({i, 1});
  }
}

}  // namespace renovo::engine
