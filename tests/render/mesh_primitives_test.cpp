#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/content_loaders.hpp"
#include "platform/mesh.hpp"

namespace renovo::test {
namespace {

// Every triangle faces where its corners' normals point (the front the renderer culls by),
// every normal has unit length, and no triangle is degenerate.
void expectSoundSurface(const Mesh& m, const std::string& what) {
  ASSERT_FALSE(m.indices.empty()) << what;
  ASSERT_EQ(m.indices.size() % 3, 0u) << what;
  for (const auto& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1, 1e-4) << what;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
               c = m.vertices[m.indices[t + 2]].position;
    const Vec3 face = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(face), 1e-7f) << what << ": triangle " << t / 3 << " has no area";
    const Vec3 n = m.vertices[m.indices[t]].normal + m.vertices[m.indices[t + 1]].normal +
                   m.vertices[m.indices[t + 2]].normal;
    ASSERT_GT(glm::dot(face, n), 0) << what << ": triangle " << t / 3 << " faces inward";
  }
}

void expectBounds(const Mesh& m, Vec3 lo, Vec3 hi, const std::string& what) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(m.bounds().min()[i], lo[i], 1e-4) << what << " axis " << i;
    EXPECT_NEAR(m.bounds().max()[i], hi[i], 1e-4) << what << " axis " << i;
  }
}

TEST(MeshPrimitives, SolidsFaceOutwardAndFillTheUnitBox) {
  for (const char* name : {"box", "cylinder", "sphere"}) {
    auto m = Mesh::primitive(name);
    ASSERT_TRUE(m) << name;
    expectSoundSurface(*m, name);
    expectBounds(*m, Vec3(-0.5f), Vec3(0.5f), name);
  }
  for (int sides : {4, 8, 48}) {
    auto m = Mesh::cylinder(sides);
    const std::string what = "cylinder of " + std::to_string(sides);
    expectSoundSurface(*m, what);
    expectBounds(*m, Vec3(-0.5f), Vec3(0.5f), what);
    EXPECT_EQ(m->indices.size(), 12u * sides) << what;  // a side quad and two cap triangles each
  }
  // A sphere's normal is its point's direction from the centre.
  auto s = Mesh::primitive("sphere");
  for (const auto& v : s->vertices) {
    ASSERT_NEAR(glm::length(v.position), 0.5, 1e-5);
    ASSERT_NEAR(glm::distance(v.normal, v.position * 2.0f), 0, 1e-4);
  }
}

TEST(MeshPrimitives, TaperingNarrowsTheTopAndTiltsTheSidesUp) {
  struct Case {
    const char* base;
    float top;
  };
  for (Case c : {Case{"box", 0.5f}, Case{"cylinder", 0.3f}, Case{"cylinder", 0}, Case{"box", 1.5f}}) {
    const std::string what = std::string(c.base) + " tapered to " + std::to_string(c.top);
    auto m = Mesh::tapered(*Mesh::primitive(c.base), c.top);
    // A cone's apex collapses its top cap; what is left must still face out.
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      const Vec3 a = m->vertices[m->indices[t]].position, b = m->vertices[m->indices[t + 1]].position,
                 d = m->vertices[m->indices[t + 2]].position;
      const Vec3 face = glm::cross(b - a, d - a);
      if (glm::length(face) < 1e-6f) continue;
      const Vec3 n = m->vertices[m->indices[t]].normal;
      ASSERT_GT(glm::dot(glm::normalize(face), n), 0.5f) << what << ": triangle " << t / 3;
    }
    const float wide = std::max(1.0f, c.top) / 2;
    expectBounds(*m, Vec3(-wide, -0.5f, -wide), Vec3(wide, 0.5f, wide), what);
    for (const auto& v : m->vertices) {
      ASSERT_NEAR(glm::length(v.normal), 1, 1e-4) << what;
      // A side leans in when the top is narrower, out when it is wider.
      const float radial = v.position.x * v.normal.x + v.position.z * v.normal.z;
      if (std::abs(v.normal.y) < 0.99f && radial > 1e-3f) {
        ASSERT_EQ(v.normal.y > 0, c.top < 1) << what;
      }
    }
  }
}

TEST(MeshRecipes, AFittedModelFillsTheUnitBoxItsObjectScales) {
  // A 2 x 1 x 0.5 slab standing on the floor, with a ball on top at the box's corner.
  const auto j = nlohmann::json::parse(R"({ "fit": [2, 1.5, 0.5], "parts": [
      { "primitive": "box", "offset": [0, 0.5, 0], "size": [2, 1, 0.5] },
      { "primitive": "sphere", "offset": [0.75, 1.25, 0], "size": [0.5, 0.5, 0.5], "slot": 1 } ] })");
  auto m = engine::meshFromJson(j, "fitted");
  expectBounds(*m, Vec3(-0.5f), Vec3(0.5f), "fitted");
  ASSERT_EQ(m->subMeshCount(), 2u);
  expectSoundSurface(*m, "fitted");
  // Stretched back by the object's scale (normals by its inverse), the ball is round again:
  // each normal points from its centre.
  const Vec3 fit(2, 1.5f, 0.5f), centre(0.75f, 1.25f, 0);
  const auto& ball = m->subMeshes[1];
  for (std::uint32_t k = ball.firstIndex; k < ball.firstIndex + ball.indexCount; ++k) {
    const MeshVertex& v = m->vertices[m->indices[k]];
    const Vec3 metres = (v.position + Vec3(0, 0.5f, 0)) * fit;
    ASSERT_NEAR(glm::distance(glm::normalize(v.normal / fit), glm::normalize(metres - centre)), 0, 1e-4);
  }
}

TEST(MeshRecipes, AModelFittedToItsBoundsFillsTheUnitBox) {
  // Off the origin and poking out on one side: its own box is what fills the unit box.
  const auto j = nlohmann::json::parse(R"({ "fit": "bounds", "parts": [
      { "primitive": "box", "offset": [3, 1, 0], "size": [2, 1, 0.5] },
      { "primitive": "cylinder", "offset": [4, 1, 0], "size": [0.5, 0.5, 0.5], "euler": [0, 0, 90] } ] })");
  auto m = engine::meshFromJson(j, "bounds");
  expectBounds(*m, Vec3(-0.5f), Vec3(0.5f), "bounds");
  expectSoundSurface(*m, "bounds");
}

TEST(MeshRecipes, BadRecipesAreRefusedWithTheirReason) {
  struct Case {
    const char* recipe;
    const char* says;
  };
  const Case cases[] = {
      {R"({ "fit": [1, 0, 1], "parts": [ { "primitive": "box" } ] })", "\"fit\" must be three positive numbers"},
      {R"({ "fit": "size", "parts": [ { "primitive": "box" } ] })", "\"fit\" must be three positive numbers"},
      {R"({ "fit": "bounds", "parts": [ { "primitive": "plane" } ] })", "must have depth in x, y and z"},
      {R"({ "parts": [ { "primitive": "box", "taper": -1 } ] })", "\"taper\" must be a number from 0 to 4"},
      {R"({ "parts": [ { "primitive": "box", "taper": "thin" } ] })", "\"taper\" must be a number from 0 to 4"},
      {R"({ "parts": [ { "primitive": "cone" } ] })", "no primitive \"cone\""},
      {R"({ "parts": [ { "primitive": "cylinder", "sides": 6 } ] })", "a multiple of 4 from 4 to 48"},
      {R"({ "parts": [ { "primitive": "box", "sides": 8 } ] })", "\"sides\" is for a cylinder"},
  };
  for (const Case& c : cases) {
    try {
      engine::meshFromJson(nlohmann::json::parse(c.recipe), "recipe");
      ADD_FAILURE() << c.recipe << " was taken";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace renovo::test
