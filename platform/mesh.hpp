#pragma once
// Meshes made by code: the primitives "box", "plane", "cylinder", "quad", "sphere" and composites of
// them read from content/meshes/NAME.json (docs/rendering.md). A mesh has sub-meshes, one
// per material slot of the renderer that draws it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.hpp"
#include "platform/physics.hpp"
#include "platform/resource.hpp"

namespace renovo {

struct MeshVertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0, 0};
  // How much of the ambient (x, up to 2 with light bounced in) and of the sun (y, 0 to 1)
  // reaches this point, baked at build time into surfaces that never move; 1 where nothing
  // was baked.
  Vec2 light{1, 1};
};

class Mesh : public Resource {
 public:
  static constexpr const char* Kind = "meshes";
  const char* kind() const override { return Kind; }

  struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };

  // Unit primitives centred on the origin: "box" (1 x 1 x 1), "plane" (1 x 1 in x and z,
  // facing +y), "quad" (1 x 1 in x and y, facing -z, toward a camera that looks along +z),
  // "cylinder" (diameter 1, height 1, along y), "sphere" (diameter 1). Null for any other name.
  static std::shared_ptr<Mesh> primitive(const std::string& name);
  // The "cylinder" with `sides` sides (a multiple of 4 from 4 to 48, so that it still
  // reaches the unit box): small or far parts need far fewer than the primitive's 24.
  static std::shared_ptr<Mesh> cylinder(int sides);
  // `part` with its top (y = +0.5) narrowed to `top` times its width in x and z, tapering
  // evenly from the bottom: a cone from a cylinder, a lampshade or a pyramid from a box.
  static std::shared_ptr<Mesh> tapered(const Mesh& part, float top);
  // The unit box with each face cut into a grid: `cells` along x, y and z (each at least 1),
  // so that values per vertex can vary over a face (engine/render/cell_box.hpp).
  // A face marked in `whole` (-z, +z, -x, +x, +y, -y) stays one cell.
  static std::shared_ptr<Mesh> cellBox(int cellsX, int cellsY, int cellsZ, const std::array<bool, 6>& whole = {});

  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<SubMesh> subMeshes;
  // Baked for one place, as the house's still surfaces are: the renderer draws those of a
  // material together in one call (engine/render/still_batch.hpp).
  bool baked = false;

  std::size_t subMeshCount() const { return subMeshes.size(); }
  // The box around the vertices, in the mesh's own space.
  const Bounds& bounds() const { return bounds_; }
  // Call after changing the vertices: bounds and the renderer's upload follow.
  void changed();
  std::uint64_t version() const { return version_; }

  // Appends `part`'s triangles, moved by `offset` and scaled by `size`, as sub-mesh `slot`
  // (sub-meshes up to the slot are made as needed).
  void append(const Mesh& part, const Vec3& offset, const Vec3& size, const Quat& rotation, std::size_t slot);
  // A model made in metres for an object whose box runs from `lo` to `hi`, moved into the
  // unit box centred on the origin, which that object's scale stretches back: it then
  // stands in for the "box" such an object had.
  void fitTo(const Vec3& lo, const Vec3& hi);

 private:
  Bounds bounds_;
  std::uint64_t version_ = 1;
};

}  // namespace renovo
