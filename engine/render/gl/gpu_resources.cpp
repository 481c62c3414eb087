/*
 * Both caches are keyed by the resource's raw address, while each entry holds a weak handle and
 * the version last uploaded. A lookup reuses the GL objects when handle and version both still
 * match and otherwise fills the entry again, so callers may ask on every draw. The constructor,
 * destructor and uploads issue GL calls, so the context must be current for the object's whole
 * life.
 */
#include "engine/render/gl/gpu_resources.hpp"

#include <cstddef>

#include "engine/render/surface_variant.hpp"

namespace renovo::engine::gl {

namespace {
void* offset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }
}  // namespace

GpuResources::GpuResources() {
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // The default minifying filter wants mipmaps. With only level 0 given, the texture would be
  // incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuResources::~GpuResources() {
  for (auto& [k, m] : meshes_) release(m);
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_);
}

void GpuResources::meshLayout() {
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(kAttrNormal);
  glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(kAttrUv);
  glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(kAttrLight);
  glVertexAttribPointer(kAttrLight, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, light)));
}

// A matrix attribute takes one location per column, so the model matrix fills 3 to 6 and the
// normal matrix 7 to 9, just below the light at 10. Divisor 1 steps them once per instance instead
// of once per vertex.
void GpuResources::enableInstanceAttributes() {
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(kAttrModel + i);
    glVertexAttribDivisor(kAttrModel + i, 1);
  }
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(kAttrNormalMatrix + i);
    glVertexAttribDivisor(kAttrNormalMatrix + i, 1);
  }
}

// Moving the pointers lets a draw start at any instance without a base-instance call, which GL ES
// 3.0 lacks. InstanceData is 25 floats, 100 bytes: for `first` = 2 the base is 200, model column 1
// starts at 216 and normal column 0 at 264. The pointers are stored in the bound vertex array, so
// bind the mesh's own first.
void GpuResources::pointInstances(std::size_t first) {
  const std::size_t base = first * sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(kAttrModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          offset(base + offsetof(InstanceData, model) + i * 4 * sizeof(float)));
  for (GLuint i = 0; i < 3; ++i)
    glVertexAttribPointer(kAttrNormalMatrix + i, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          offset(base + offsetof(InstanceData, normal) + i * 3 * sizeof(float)));
}

void GpuResources::release(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  // Zeroed names make a second release harmless and mark the entry as not uploaded for mesh().
  m.vao = m.vbo = m.ibo = 0;
}

GpuMesh* GpuResources::mesh(const std::shared_ptr<Mesh>& mesh) {
  // A new key inserts an empty entry whose zero `vao` fails the test below. The returned pointer
  // survives later insertions, since unordered_map never moves its elements, but not the sweep()
  // that erases the entry. `mesh` must not be null.
  GpuMesh& g = meshes_[mesh.get()];
  // A freed mesh's address may come back for a new one: the weak handle tells them apart.
  if (g.vao && g.source.lock() == mesh && g.version == mesh->version()) return &g;
  release(g);
  g.source = mesh;
  g.version = mesh->version();
  g.flat = facetedMesh(*mesh);
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
               mesh->vertices.data(), GL_STATIC_DRAW);
  meshLayout();
  enableInstanceAttributes();
  // The index buffer binding belongs to the vertex array, so it is made while `vao` is bound, and
  // the array is unbound afterwards so that later index bindings do not alter it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return &g;
}

GLuint GpuResources::texture(const std::shared_ptr<Sprite>& s) {
  if (!s) return white_;
  GpuTexture& t = textures_[s.get()];
  if (t.id && t.source.lock() == s && t.version == s->version()) return t.id;
  // A changed picture keeps its texture name and only has its storage replaced.
  if (!t.id) glGenTextures(1, &t.id);
  t.source = s;
  t.version = s->version();
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s->width(), s->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels().data());
  // Built from level 0, so it has to follow every upload; otherwise smooth pictures would show old
  // contents at a distance.
  glGenerateMipmap(GL_TEXTURE_2D);
  // One mip level a lookup: a software renderer does half the texel reads of blending two,
  // and on the house's floors, walls and roof the two pictures are alike to the eye.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s->smooth ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s->smooth ? GL_LINEAR : GL_NEAREST);
  const GLint wrap = s->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return t.id;
}

void GpuResources::sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      // GpuMesh has no destructor that frees its GL names, so they must be deleted before the
      // entry is erased.
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace renovo::engine::gl
