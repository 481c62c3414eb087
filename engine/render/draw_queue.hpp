#pragma once
// The order of a frame's opaque surface draws. Draws are sorted so that those needing the
// same GL state sit together (shader, then material, then picture, then mesh), and runs
// of draws that differ only in their placement become one instanced call. Plain data:
// the renderer fills it, tests read it headless.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace renovo::engine {

struct SurfaceDraw {
  // Ranks in first-seen order this frame (see RankTable), so the order is the same from
  // run to run whatever the addresses.
  std::uint32_t shader = 0;
  std::uint32_t material = 0;
  std::uint32_t texture = 0;
  std::uint32_t mesh = 0;
  std::uint32_t firstIndex = 0;  // the sub-mesh
  std::uint32_t highlight = 0;   // 0: none; a highlighted draw has its own tint
  float distance = 0;            // from the eye: among equal states the nearest go first
  std::size_t source = 0;        // the caller's own record of the draw
  std::uint32_t order = 0;       // set by sortByState: the place it came in
};

// Numbers things in the order they are first asked for, from 1 (0 stays free for none).
// Cleared every frame, it keeps its memory: an open table, at most half full.
class RankTable {
 public:
  std::uint32_t of(const void* thing);
  void clear();

 private:
  struct Slot {
    const void* thing = nullptr;
    std::uint32_t rank = 0;
  };
  std::size_t home(const void* thing) const;
  void grow();
  std::vector<Slot> slots_;  // a power of two long
  std::uint32_t count_ = 0;
};

// A run of sorted draws that one instanced call draws.
struct DrawRun {
  std::size_t first = 0;
  std::size_t count = 0;
};

// Sorts by state, and draws that need the same state near to far, so that the depth test
// spares the fill of what is hidden; equals keep the order they came in.
void sortByState(std::vector<SurfaceDraw>& draws);

// Consecutive draws with the same state, mesh and sub-mesh, in runs of at most
// `maxInstances`.
std::vector<DrawRun> instanceRuns(const std::vector<SurfaceDraw>& sorted, std::size_t maxInstances);
// The same into `out`, emptied first, for a caller that keeps its memory from frame to frame.
void instanceRuns(const std::vector<SurfaceDraw>& sorted, std::size_t maxInstances, std::vector<DrawRun>& out);

}  // namespace renovo::engine
