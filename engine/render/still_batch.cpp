#include "engine/render/still_batch.hpp"

namespace renovo::engine {

const std::shared_ptr<Mesh>& StillBatch::mesh() {
  if (!pending_) return merged_;
  pending_ = false;
  if (next_ == members_ && !merged_->vertices.empty()) {
    next_.clear();
    return merged_;
  }
  std::swap(members_, next_);
  next_.clear();
  Mesh& out = *merged_;
  out.vertices.clear();
  out.indices.clear();
  out.subMeshes.clear();
  for (const Member& m : members_) {
    // As the lit program places a vertex: the model matrix, and the normal through the
    // inverse transpose, left for the fragment to normalise.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(m.model)));
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (MeshVertex v : m.keep->vertices) {
      v.position = Vec3(m.model * Vec4(v.position, 1));
      v.normal = normal * v.normal;
      out.vertices.push_back(v);
    }
    for (std::uint32_t i : m.keep->indices) out.indices.push_back(base + i);
  }
  out.subMeshes.push_back({0, static_cast<std::uint32_t>(out.indices.size())});
  out.changed();
  return merged_;
}

}  // namespace renovo::engine
