#include "engine/render/draw_queue.hpp"

#include <algorithm>
#include <tuple>

namespace renovo::engine {

namespace {
auto stateKey(const SurfaceDraw& d) {
  return std::tie(d.shader, d.material, d.texture, d.mesh, d.firstIndex, d.highlight);
}
}  // namespace

std::uint32_t RankTable::of(const void* thing) {
  if (!thing) return 0;
  return ranks_.try_emplace(thing, static_cast<std::uint32_t>(ranks_.size() + 1)).first->second;
}

void sortByState(std::vector<SurfaceDraw>& draws) {
  std::stable_sort(draws.begin(), draws.end(), [](const SurfaceDraw& a, const SurfaceDraw& b) {
    const auto ka = stateKey(a), kb = stateKey(b);
    return ka != kb ? ka < kb : a.distance < b.distance;
  });
}

std::vector<DrawRun> instanceRuns(const std::vector<SurfaceDraw>& sorted, std::size_t maxInstances) {
  std::vector<DrawRun> runs;
  const std::size_t cap = std::max<std::size_t>(maxInstances, 1);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (!runs.empty()) {
      DrawRun& last = runs.back();
      if (last.count < cap && stateKey(sorted[last.first]) == stateKey(sorted[i])) {
        ++last.count;
        continue;
      }
    }
    runs.push_back({i, 1});
  }
  return runs;
}

}  // namespace renovo::engine
