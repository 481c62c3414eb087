#pragma once
// Meshes and pictures on the GPU, kept per resource and uploaded again when its version
// changes; uploads whose resource is gone are dropped by sweep().
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/mesh.hpp"
#include "platform/sprite.hpp"

namespace renovo::engine::gl {

// Vertex attribute locations of the surface program. Each instance's placement comes
// from a per-instance buffer: its model matrix in four columns, its normal matrix in three.
// The baked light (ambient and sun reach) comes with each vertex.
inline constexpr GLuint kAttrPosition = 0, kAttrNormal = 1, kAttrUv = 2, kAttrModel = 3, kAttrNormalMatrix = 7,
                        kAttrLight = 10;

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  std::uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  bool flat = false;  // every triangle's corners share one normal (facetedMesh)
};

class GpuResources {
 public:
  GpuResources();
  ~GpuResources();
  GpuResources(const GpuResources&) = delete;
  GpuResources& operator=(const GpuResources&) = delete;

  // Binds vertex arrays and buffers while uploading: the caller's state cache must
  // forget them afterwards.
  GpuMesh* mesh(const std::shared_ptr<Mesh>& mesh);
  // Null gives the 1 x 1 white picture. Binds textures while uploading.
  GLuint texture(const std::shared_ptr<Sprite>& sprite);
  GLuint white() const { return white_; }
  void sweep();

  // The vertex layout of a mesh vertex in the bound array buffer.
  static void meshLayout();
  // Per-instance attributes are on in every mesh's vertex array, fed from the buffer
  // bound by pointInstances.
  static void enableInstanceAttributes();
  // Points the per-instance attributes at instance `first` of the bound array buffer.
  static void pointInstances(std::size_t first);

 private:
  static void release(GpuMesh& m);
  struct GpuTexture {
    std::weak_ptr<Sprite> source;
    std::uint64_t version = 0;
    GLuint id = 0;
  };
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Sprite*, GpuTexture> textures_;
  GLuint white_ = 0;
};

// One instance's placement as the per-instance attributes read it.
struct InstanceData {
  float model[16];
  float normal[9];
};

}  // namespace renovo::engine::gl
