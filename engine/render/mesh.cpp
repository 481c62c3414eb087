/*
 * Builds simple meshes and reshapes existing ones. A builder adds vertices and indices, covers the
 * indices with a submesh range, then calls changed(), which raises the version and measures the
 * bounds anew. Code that edits vertices or indices directly must call changed() as well, or the
 * bounds and whatever is cached by version go stale. The primitives are centred on the origin and
 * one unit across, so callers can size them by scale alone.
 */
#include "platform/mesh.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/cell_box.hpp"

namespace renovo {

namespace {

constexpr float kPi = 3.14159265358979f;

// Four corners counter-clockwise as seen from the front (the side the normal points to).
void addQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  // Taken before the corners are added, so the same index pattern serves every quad: the second
  // one in a mesh has base 4 and gets 4, 6, 5, 4, 7, 6.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {1, 1}});
  m.vertices.push_back({d, n, {0, 1}});
  // The engine is left-handed: seen from the front, a clockwise winding faces the viewer.
  for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + i);
}

std::shared_ptr<Mesh> box() {
  auto m = std::make_shared<Mesh>();
  const float h = 0.5f;
  // Each face: corners counter-clockwise seen from outside, in a right-handed sense of
  // the corner order; addQuad turns them into front-facing triangles.
  addQuad(*m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});  // front (-z), seen from -z
  addQuad(*m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});       // back (+z)
  addQuad(*m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});  // left
  addQuad(*m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});       // right
  addQuad(*m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});       // top
  addQuad(*m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});  // bottom
  m->subMeshes.push_back({0, static_cast<std::uint32_t>(m->indices.size())});
  m->changed();
  return m;
}

// Faces up only and has no thickness, so OcclusionCulling::boxShaped, which wants an extent on all
// three axes, turns it down as an occluder.
std::shared_ptr<Mesh> plane() {
  auto m = std::make_shared<Mesh>();
  const float h = 0.5f;
  addQuad(*m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
  m->subMeshes.push_back({0, static_cast<std::uint32_t>(m->indices.size())});
  m->changed();
  return m;
}

std::shared_ptr<Mesh> quad() {
  auto m = std::make_shared<Mesh>();
  const float h = 0.5f;
  addQuad(*m, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
  m->subMeshes.push_back({0, static_cast<std::uint32_t>(m->indices.size())});
  m->changed();
  return m;
}

// Every side brings its own ten vertices (four for the wall, three for each cap) and twelve
// indices, so 24 sides make 240 vertices and 288 indices. Wall and caps can't share corners, as
// their normals and texture coordinates differ. `sides` is a divisor and must be positive.
std::shared_ptr<Mesh> roundCylinder(int sides) {
  auto m = std::make_shared<Mesh>();
  const float r = 0.5f, h = 0.5f;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    const Vec3 p0(std::sin(a0) * r, 0, std::cos(a0) * r), p1(std::sin(a1) * r, 0, std::cos(a1) * r);
    // The normals point straight out from the axis, so neighbouring sides agree at their common
    // edge and the wall shades as round.
    const Vec3 n0 = glm::normalize(Vec3(p0.x, 0, p0.z)), n1 = glm::normalize(Vec3(p1.x, 0, p1.z));
    // Side: two triangles with smooth normals.
    const auto base = static_cast<std::uint32_t>(m->vertices.size());
    const float u0 = static_cast<float>(i) / sides, u1 = static_cast<float>(i + 1) / sides;
    m->vertices.push_back({p0 + Vec3(0, -h, 0), n0, {u0, 0}});
    m->vertices.push_back({p1 + Vec3(0, -h, 0), n1, {u1, 0}});
    m->vertices.push_back({p1 + Vec3(0, h, 0), n1, {u1, 1}});
    m->vertices.push_back({p0 + Vec3(0, h, 0), n0, {u0, 1}});
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + k);
    // Caps.
    const auto top = static_cast<std::uint32_t>(m->vertices.size());
    m->vertices.push_back({{0, h, 0}, {0, 1, 0}, {0.5f, 0.5f}});
    m->vertices.push_back({p0 + Vec3(0, h, 0), {0, 1, 0}, {0.5f + p0.x, 0.5f + p0.z}});
    m->vertices.push_back({p1 + Vec3(0, h, 0), {0, 1, 0}, {0.5f + p1.x, 0.5f + p1.z}});
    for (std::uint32_t k : {0u, 1u, 2u}) m->indices.push_back(top + k);
    const auto bottom = static_cast<std::uint32_t>(m->vertices.size());
    m->vertices.push_back({{0, -h, 0}, {0, -1, 0}, {0.5f, 0.5f}});
    m->vertices.push_back({p0 + Vec3(0, -h, 0), {0, -1, 0}, {0.5f + p0.x, 0.5f - p0.z}});
    m->vertices.push_back({p1 + Vec3(0, -h, 0), {0, -1, 0}, {0.5f + p1.x, 0.5f - p1.z}});
    for (std::uint32_t k : {0u, 2u, 1u}) m->indices.push_back(bottom + k);
  }
  m->subMeshes.push_back({0, static_cast<std::uint32_t>(m->indices.size())});
  m->changed();
  return m;
}

// Low-poly on purpose: the house holds many of them and the look is a toy's.
std::shared_ptr<Mesh> sphere() {
  auto m = std::make_shared<Mesh>();
  const int sides = 12, rings = 6;
  const float r = 0.5f;
  // Rings run from the bottom pole to the top. Each has 13 vertices for 12 sides: the last lies
  // where the first does but has u = 1 instead of 0, so the texture doesn't run backwards across
  // the closing side.
  for (int j = 0; j <= rings; ++j) {
    const float polar = kPi * j / rings;
    for (int i = 0; i <= sides; ++i) {
      const float a = 2 * kPi * i / sides;
      const Vec3 n(std::sin(polar) * std::sin(a), -std::cos(polar), std::sin(polar) * std::cos(a));
      m->vertices.push_back({n * r, n, {static_cast<float>(i) / sides, static_cast<float>(j) / rings}});
    }
  }
  const auto row = static_cast<std::uint32_t>(sides + 1);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(rings); ++j)
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(sides); ++i) {
      // a and b lie on the lower ring, d and c above them: for j = 1, i = 0 they are 13, 14, 26
      // and 27 in the order a, b, d, c.
      const std::uint32_t a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
      // The poles' rows collapse to a point: skip the triangles that would have no area.
      if (j != 0)
        for (std::uint32_t k : {a, b, c}) m->indices.push_back(k);
      // On the first ring a and b meet at the pole, on the last c and d do; dropping one triangle
      // per side there leaves 120 of 144.
      if (j + 1 != static_cast<std::uint32_t>(rings))
        for (std::uint32_t k : {a, c, d}) m->indices.push_back(k);
    }
  m->subMeshes.push_back({0, static_cast<std::uint32_t>(m->indices.size())});
  m->changed();
  return m;
}

}  // namespace

// Each call makes a new mesh, so the caller may change it freely. An unknown name gives null.
std::shared_ptr<Mesh> Mesh::primitive(const std::string& name) {
  if (name == "box") return box();
  if (name == "plane") return plane();
  if (name == "quad") return quad();
  if (name == "cylinder") return cylinder(24);
  if (name == "sphere") return sphere();
  return nullptr;
}

// Rounds down to a multiple of four within 4 to 48: 30 becomes 28, 3 becomes 4. Corners then fall
// on both the x and z axes and the full width is kept; six sides would reach only 0.433 along x.
std::shared_ptr<Mesh> Mesh::cylinder(int sides) { return roundCylinder(std::clamp(sides / 4 * 4, 4, 48)); }

// Works on a copy and expects y from -0.5 to 0.5: the width factor is 1 at the bottom and `top` at
// the upper end, so top = 0.5 gives 0.75 at y = 0. The clamp at 0 stops the sides from crossing
// over and turning inside out.
std::shared_ptr<Mesh> Mesh::tapered(const Mesh& part, float top) {
  auto m = std::make_shared<Mesh>(part);
  const float k = top - 1;  // the width's change over the unit height
  for (auto& v : m->vertices) {
    const Vec3 p = v.position;
    const float s = std::max(1 + k * (p.y + 0.5f), 0.0f);
    v.position = Vec3(p.x * s, p.y, p.z * s);
    // The normal goes through the inverse transpose of the map's Jacobian, times s so that
    // a cone's apex keeps its sides' lean.
    const Vec3 n = v.normal;
    // Needs the position from before the move, hence the copy in p. On a cone (top = 0) a side
    // normal (1, 0, 0) at x = 0.5 becomes (1, 0.5, 0) at any height.
    const Vec3 out(n.x, s * n.y - k * (p.x * n.x + p.z * n.z), n.z);
    // A cone's top cap shrinks to a point and its normal comes out as zero; it keeps the old one,
    // since normalizing zero would give NaN.
    if (glm::length(out) > 0) v.normal = glm::normalize(out);
  }
  m->changed();
  return m;
}

std::shared_ptr<Mesh> Mesh::cellBox(int cellsX, int cellsY, int cellsZ, const std::array<bool, 6>& whole) {
  std::vector<engine::CellBoxPoint> points;
  auto m = std::make_shared<Mesh>();
  engine::cellBox({cellsX, cellsY, cellsZ}, points, m->indices, whole);
  m->vertices.reserve(points.size());
  for (const auto& p : points)
    m->vertices.push_back({{p.position[0], p.position[1], p.position[2]}, {p.normal[0], p.normal[1], p.normal[2]}, {p.uv[0], p.uv[1]}});
  m->subMeshes.push_back({0, static_cast<std::uint32_t>(m->indices.size())});
  m->changed();
  return m;
}

// Maps the box from lo to hi onto the unit cube round the origin: with lo 2 and hi 6 on an axis, 6
// becomes (6 - 4) / 4 = 0.5. The size is a divisor, so hi must differ from lo on every axis.
void Mesh::fitTo(const Vec3& lo, const Vec3& hi) {
  const Vec3 size = hi - lo, centre = (lo + hi) * 0.5f;
  for (auto& v : vertices) {
    v.position = (v.position - centre) / size;
    // Positions are divided by the size, so normals are multiplied by it to stay perpendicular to
    // their surfaces.
    const Vec3 n = v.normal * size;
    if (glm::length(n) > 0) v.normal = glm::normalize(n);
  }
  changed();
}

void Mesh::changed() {
  // Raised even for an empty mesh; OcclusionCulling::isBox compares it to know when to examine the
  // shape again.
  ++version_;
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh that
  // lies away from it.
  Vec3 lo = vertices.front().position, hi = lo;
  for (const auto& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_ = Bounds::fromMinMax(lo, hi);
}

void Mesh::append(const Mesh& part, const Vec3& offset, const Vec3& size, const Quat& rotation, std::size_t slot) {
  // Indices stay grouped by slot, so split the present ones and join them again.
  std::vector<std::vector<std::uint32_t>> bySlot(std::max(subMeshes.size(), slot + 1));
  // Only indices inside a submesh's range are carried over. A slot past the present ones makes
  // empty submeshes between: one submesh and slot 3 end up as four.
  for (std::size_t s = 0; s < subMeshes.size(); ++s)
    bySlot[s].assign(indices.begin() + subMeshes[s].firstIndex,
                     indices.begin() + subMeshes[s].firstIndex + subMeshes[s].indexCount);
  // Must be read before the part's vertices go in, as its index 0 becomes this one. `part` has to
  // be another mesh, because the loop below grows `vertices` while reading the part's.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // Normals go through the inverse transpose of the scale.
  const Vec3 inv(size.x != 0 ? 1 / size.x : 0, size.y != 0 ? 1 / size.y : 0, size.z != 0 ? 1 / size.z : 0);
  for (const auto& v : part.vertices) {
    MeshVertex out = v;
    // Scaled first, then rotated, then moved, so `size` is along the part's own axes.
    out.position = offset + rotation * (v.position * size);
    const Vec3 n = rotation * (v.normal * inv);
    out.normal = glm::length(n) > 0 ? glm::normalize(n) : v.normal;
    vertices.push_back(out);
  }
  // The whole part goes into one slot, whatever submeshes it had.
  for (std::uint32_t i : part.indices) bySlot[slot].push_back(base + i);
  indices.clear();
  subMeshes.clear();
  for (auto& list : bySlot) {
    // The start is the index count before this list is added, so ranges lie end to end: lists of
    // 36 and 6 give {0, 36} and {36, 6}.
    subMeshes.push_back({static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(list.size())});
    indices.insert(indices.end(), list.begin(), list.end());
  }
  changed();
}

}  // namespace renovo
