/*
 * Checks how a material and its mesh are turned into a shader variant, that the variants do not
 * collide, and that the cheap highlight curve stays close to the real power. `facetedMesh` answers
 * the flatness question that `surfaceVariantFor` takes as its last argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/surface_variant.hpp"
#include "platform/mesh.hpp"

namespace renovo::test {
namespace {

using engine::SurfaceVariant;

TEST(SurfaceVariants, EachMaterialGetsTheCheapestProgramThatDrawsItTheSame) {
  // Flatness counts only for lit materials: the unlit colour is flat and still gets no vertex
  // light. Any gloss above zero in the table, even 0.02, asks for the specular part.
  struct Case {
    const char* what;
    bool lit;
    float gloss;
    bool textured, flat;
    SurfaceVariant want;  // lit, specular, textured, vertexLight
  } cases[] = {
      {"unlit colour", false, 0.5f, false, true, {false, false, false, false}},
      {"unlit picture on a curved mesh", false, 0.5f, true, false, {false, false, true, false}},
      {"matt colour on flat faces", true, 0, false, true, {true, false, false, true}},
      {"matt picture on a curved mesh", true, 0, true, false, {true, false, true, false}},
      {"glossy colour on flat faces", true, 0.5f, false, true, {true, true, false, true}},
      {"glossy picture on a curved mesh", true, 0.02f, true, false, {true, true, true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::surfaceVariantFor(c.lit, c.gloss, c.textured, c.flat), c.want) << c.what;
}

TEST(SurfaceVariants, EveryVariantHasAProgramSlotOfItsOwnAndDefinesOfItsOwn) {
  std::set<std::size_t> slots;
  std::set<std::string> defines;
  // The four bits run through all 16 combinations. A set drops duplicates, so two variants sharing
  // a slot or a define text would leave it smaller than the count.
  for (int bits = 0; bits < 16; ++bits) {
    const SurfaceVariant v{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    EXPECT_LT(v.index(), engine::kSurfaceVariantCount);
    slots.insert(v.index());
    defines.insert(engine::surfaceDefines(v));
  }
  EXPECT_EQ(slots.size(), engine::kSurfaceVariantCount);
  EXPECT_EQ(defines.size(), engine::kSurfaceVariantCount);
}

TEST(SurfaceVariants, OnlyMeshesWhoseTrianglesHaveOneNormalEachAreFlat) {
  EXPECT_TRUE(engine::facetedMesh(*Mesh::primitive("box")));
  EXPECT_TRUE(engine::facetedMesh(*Mesh::primitive("plane")));
  EXPECT_FALSE(engine::facetedMesh(*Mesh::primitive("sphere")));
  EXPECT_FALSE(engine::facetedMesh(*Mesh::primitive("cylinder")));

  // Two triangles share corners 1 and 2, while corner 3 belongs to the second alone. Tilting that
  // normal therefore spoils one triangle and leaves the other flat.
  Mesh bent;
  bent.vertices = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 1}, {0, 1, 0}}};
  bent.indices = {0, 1, 2, 1, 3, 2};
  EXPECT_TRUE(engine::facetedMesh(bent));
  bent.vertices[3].normal = {0.1f, 0.99f, 0};  // one corner of the second triangle leans
  EXPECT_FALSE(engine::facetedMesh(bent));
  bent.vertices[3].normal = {0, 1, 0};
  // With four vertices, index 9 must give false and not a read past the end.
  bent.indices.back() = 9;  // a corner that is not there
  EXPECT_FALSE(engine::facetedMesh(bent));
}

TEST(SurfaceVariants, TheHighlightWithoutPowFollowsThePowerWithinHalfAColourStep) {
  // Every gloss the content uses, and the ends.
  for (float gloss : {0.02f, 0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f}) {
    const float exponent = engine::specularExponent(gloss);
    float worst = 0;
    for (int i = 0; i <= 1000; ++i) {
      const float c = static_cast<float>(i) / 1000;
      // The highlight is gloss / 4 of a full sun at most: its error in 8-bit steps.
      const float steps = std::abs(engine::specularFalloff(c, gloss) - std::pow(c, exponent)) * gloss * 0.25f * 255;
      worst = std::max(worst, steps);
    }
    // At gloss 1 a step is 1 / 63.75 of the falloff, so the curve may be off by about 0.0078; at
    // gloss 0.02 by about 0.39.
    EXPECT_LT(worst, 0.5f) << "gloss " << gloss;
    // Looking straight into the reflection must give the full highlight, as 1 to any power is 1.
    EXPECT_FLOAT_EQ(engine::specularFalloff(1, gloss), 1) << "gloss " << gloss;
    // Turned away: nothing to see.
    EXPECT_LT(engine::specularFalloff(-1, gloss) * 255, 0.5f) << "gloss " << gloss;
  }
}

}  // namespace
}  // namespace renovo::test
