#pragma once
// The unit box (corners at +-0.5) with each face cut into a grid of cells, in the order and
// texture layout of the box primitive's faces. Header-only: the house generator's light bake
// writes one light value per grid point in this very order, and the mesh loader reads them.
#include <array>
#include <cstdint>
#include <vector>

namespace renovo::engine {

struct CellBoxPoint {
  std::array<float, 3> position, normal;
  std::array<float, 2> uv;
};

// `cells` along x, y and z, each at least 1. Faces: -z, +z, -x, +x, +y, -y; on each, grid
// rows run along the face's v, points along its u, as the primitive's corners do. A face
// marked in `whole` is one cell (its light is the same all over).
inline void cellBox(const std::array<int, 3>& cells, std::vector<CellBoxPoint>& points,
                    std::vector<std::uint32_t>& indices, const std::array<bool, 6>& whole = {}) {
  struct Face {
    std::array<float, 3> corner, uEnd, vEnd, normal;
    int uAxis, vAxis;
  };
  constexpr float h = 0.5f;
  static constexpr Face faces[6] = {
      {{-h, -h, -h}, {h, -h, -h}, {-h, h, -h}, {0, 0, -1}, 0, 1},
      {{h, -h, h}, {-h, -h, h}, {h, h, h}, {0, 0, 1}, 0, 1},
      {{-h, -h, h}, {-h, -h, -h}, {-h, h, h}, {-1, 0, 0}, 2, 1},
      {{h, -h, -h}, {h, -h, h}, {h, h, -h}, {1, 0, 0}, 2, 1},
      {{-h, h, -h}, {h, h, -h}, {-h, h, h}, {0, 1, 0}, 0, 2},
      {{-h, -h, h}, {h, -h, h}, {-h, -h, -h}, {0, -1, 0}, 0, 2},
  };
  for (std::size_t face = 0; face < 6; ++face) {
    const Face& f = faces[face];
    const int u = cells[static_cast<std::size_t>(f.uAxis)], v = cells[static_cast<std::size_t>(f.vAxis)];
    const int nu = whole[face] || u < 1 ? 1 : u, nv = whole[face] || v < 1 ? 1 : v;
    const auto base = static_cast<std::uint32_t>(points.size());
    for (int j = 0; j <= nv; ++j)
      for (int i = 0; i <= nu; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(nu), t = static_cast<float>(j) / static_cast<float>(nv);
        CellBoxPoint p{};
        for (std::size_t k = 0; k < 3; ++k)
          p.position[k] = f.corner[k] + (f.uEnd[k] - f.corner[k]) * s + (f.vEnd[k] - f.corner[k]) * t;
        p.normal = f.normal;
        p.uv = {s, t};
        points.push_back(p);
      }
    const auto row = static_cast<std::uint32_t>(nu + 1);
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) {
        const std::uint32_t a = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
        // As the primitive's quads: clockwise seen from the front (the engine is left-handed).
        for (std::uint32_t k : {a, a + row + 1, a + 1, a, a + row, a + row + 1}) indices.push_back(k);
      }
  }
}

}  // namespace renovo::engine
