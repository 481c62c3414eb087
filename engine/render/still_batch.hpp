#pragma once
// Surfaces with a baked mesh of their own (the house's walls, floors and frames) would each
// be a draw call of their own, where boxes sharing the primitive are one instanced call. The
// renderer puts those of one material together into one mesh in world space, kept while the
// same meshes are drawn in the same places and made again when one moves, changes or drops
// out of view. Plain data: tests read it headless.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.hpp"
#include "platform/mesh.hpp"

namespace renovo::engine {

class StillBatch {
 public:
  // Starts this frame's list of members.
  void begin() {
    next_.clear();
    pending_ = true;
  }
  void add(const std::shared_ptr<Mesh>& mesh, const Mat4& model) { next_.push_back({mesh.get(), mesh->version(), model, mesh}); }
  std::size_t size() const { return next_.size(); }
  // The members put together; made again only when they differ from the last time. Asked
  // again before the next begin(), it is the same.
  const std::shared_ptr<Mesh>& mesh();

 private:
  struct Member {
    const Mesh* mesh;
    std::uint64_t version;
    Mat4 model;
    std::shared_ptr<Mesh> keep;
    bool operator==(const Member& o) const { return mesh == o.mesh && version == o.version && model == o.model; }
  };
  std::vector<Member> members_, next_;
  std::shared_ptr<Mesh> merged_ = std::make_shared<Mesh>();
  bool pending_ = false;
};

}  // namespace renovo::engine
