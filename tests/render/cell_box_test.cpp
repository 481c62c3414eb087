/*
 * Checks the box mesh that is cut into a grid of cells, first as built by Mesh::cellBox and then
 * as read from JSON by engine::meshFromJson. The plain box primitive is the reference: bounds,
 * winding and, for a single cell, corners must agree with it. The JSON test checks how the flat
 * list of light values is spread over the points, and the exact error for malformed files.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/content_loaders.hpp"
#include "platform/mesh.hpp"

namespace renovo::test {
namespace {

using nlohmann::json;

// +1 when a triangle winds one way about its vertices' normal, -1 the other way.
int winding(const Mesh& m, std::size_t t) {
  // Here t is the place of the triangle's first index, not the triangle's number, so callers step
  // by 3. Only the first corner's normal is used, and a triangle without area gives 0 and so
  // counts as -1.
  const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
  return glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal) > 0 ? 1 : -1;
}

TEST(CellBox, IsTheBoxPrimitiveCutIntoCellsFacingTheSameWay) {
  const auto box = Mesh::primitive("box");
  const int front = winding(*box, 0);
  struct Case {
    int x, y, z;
  } cases[] = {{1, 1, 1}, {3, 2, 1}, {1, 5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "x" + std::to_string(c.y) + "x" + std::to_string(c.z));
    const auto m = Mesh::cellBox(c.x, c.y, c.z);
    // Faces share no points, so each has its own grid, one point wider than its cells both ways.
    // For 3x2x1 that is 2 * (12 + 6 + 8) = 52 points, and 22 cells of two triangles make 132
    // indices.
    const std::size_t points = 2u * ((c.x + 1) * (c.y + 1) + (c.z + 1) * (c.y + 1) + (c.x + 1) * (c.z + 1));
    ASSERT_EQ(m->vertices.size(), points);
    ASSERT_EQ(m->indices.size(), 12u * (c.x * c.y + c.z * c.y + c.x * c.z));
    ASSERT_EQ(m->subMeshCount(), 1u);
    EXPECT_EQ(m->bounds().center, box->bounds().center);
    EXPECT_EQ(m->bounds().extents, box->bounds().extents);
    for (std::size_t t = 0; t < m->indices.size(); t += 3) ASSERT_EQ(winding(*m, t), front) << "triangle " << t / 3;
    for (const MeshVertex& v : m->vertices) {
      // Texture corners sit where the primitive's do: u and v run 0..1 over each face.
      ASSERT_GE(v.uv.x, 0);
      ASSERT_LE(v.uv.x, 1);
      EXPECT_EQ(v.light, Vec2(1, 1));
    }
  }
  // Uncut, its faces are the primitive's own: the same corners with the same texture places.
  const auto one = Mesh::cellBox(1, 1, 1);
  for (std::size_t f = 0; f < 6; ++f)
    for (std::size_t k = 0; k < 4; ++k) {
      // Faces must come in the primitive's order, four points each, but the corners within a face
      // may be in any order.
      const MeshVertex& p = box->vertices[f * 4 + k];
      bool found = false;
      for (std::size_t q = f * 4; q < f * 4 + 4; ++q)
        found = found || (one->vertices[q].position == p.position && one->vertices[q].uv == p.uv && one->vertices[q].normal == p.normal);
      EXPECT_TRUE(found) << "face " << f << " corner " << k;
    }
}

TEST(CellBox, MeshFilesGiveEachPointItsBakedLight) {
  json light = json::array();
  for (int i = 0; i < 48; ++i) light.push_back(i % 2 ? 0.25 : 0.5);
  light[0] = 2.5;  // kept to what light can be
  light[1] = -1;
  const auto m = engine::meshFromJson(json{{"box", {1, 1, 1}}, {"light", light}}, "m.json");
  ASSERT_EQ(m->vertices.size(), 24u);
  EXPECT_EQ(m->vertices[0].light, Vec2(2, 0));
  // Point k takes entries 2k and 2k + 1, so point 5 reads entries 10 and 11, which are 0.5 and
  // 0.25.
  EXPECT_EQ(m->vertices[5].light, Vec2(0.5f, 0.25f));

  struct Bad {
    json file;
    std::string says;
  } bad[] = {
      {json{{"box", {1, 1}}}, "m.json: \"box\" must be 3 whole numbers of cells from 1 to 256"},
      {json{{"box", {1, 0, 1}}}, "m.json: \"box\" must be 3 whole numbers of cells from 1 to 256"},
      {json{{"box", {1, 1, 1}}, {"light", {1, 1}}}, "m.json: \"light\" must hold 2 numbers for each of the box's 24 points"},
      {json{{"box", {1, 1, 1}}, {"parts", json::array()}}, "m.json: unknown key \"parts\""},
  };
  for (const Bad& b : bad) {
    try {
      engine::meshFromJson(b.file, "m.json");
      // Reached only when the bad file was accepted; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << b.says;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), b.says);
    }
  }
}

}  // namespace
}  // namespace renovo::test
