/*
 * Feeds meshes with their transforms to a `StillBatch` and checks the single mesh that comes out.
 * A frame is `begin`, one `add` for each member, then `mesh`, which rebuilds only when the members
 * differ from the last frame. The mesh's version number shows whether a rebuild took place.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/still_batch.hpp"

namespace renovo::test {
namespace {

using engine::StillBatch;

// The ambient value marks the vertices, so a merged vertex can be traced back to its box.
std::shared_ptr<Mesh> litBox(float ambient) {
  auto m = Mesh::cellBox(2, 1, 1);
  for (MeshVertex& v : m->vertices) v.light = {ambient, 0.5f};
  m->changed();
  return m;
}

TEST(StillBatch, PutsItsMembersTogetherInWorldSpaceAndKeepsThemWhileNothingChanges) {
  const auto a = litBox(0.8f), b = litBox(1.2f);
  const Mat4 atA = glm::translate(Mat4(1), Vec3(10, 0, 0));
  const Mat4 atB = glm::translate(Mat4(1), Vec3(0, 0, 5)) * glm::scale(Mat4(1), Vec3(4, 3, 0.1f));
  StillBatch batch;
  batch.begin();
  batch.add(a, atA);
  batch.add(b, atB);
  const auto merged = batch.mesh();
  ASSERT_EQ(merged->vertices.size(), a->vertices.size() + b->vertices.size());
  ASSERT_EQ(merged->indices.size(), a->indices.size() + b->indices.size());
  ASSERT_EQ(merged->subMeshCount(), 1u);
  EXPECT_EQ(merged->subMeshes[0].indexCount, merged->indices.size());
  const std::size_t n = a->vertices.size();
  for (std::size_t i = 0; i < a->indices.size(); ++i) {
    ASSERT_EQ(merged->vertices[merged->indices[i]].position, a->vertices[a->indices[i]].position + Vec3(10, 0, 0));
    // Indices of the second member move up by the first one's vertex count: its index 0 becomes n.
    ASSERT_EQ(merged->indices[a->indices.size() + i], b->indices[i] + n) << "the second member's triangles follow";
  }
  EXPECT_EQ(merged->vertices[n].position, Vec3(atB * Vec4(b->vertices[0].position, 1)));
  EXPECT_EQ(merged->vertices[n].light, Vec2(1.2f, 0.5f));
  // The box reaches 0.5 along z, so 5 + 0.5 * 0.1 = 5.05.
  EXPECT_EQ(merged->bounds().max().z, 5.05f);

  const std::uint64_t made = merged->version();
  batch.begin();
  batch.add(a, atA);
  batch.add(b, atB);
  EXPECT_EQ(batch.mesh()->version(), made) << "the same members in the same places";

  struct Change {
    const char* what;
    std::function<void()> frame;
  } changes[] = {
      {"a member moved", [&] { batch.add(a, atA), batch.add(b, glm::translate(atB, Vec3(0, 1, 0))); }},
      {"a member dropped out of view", [&] { batch.add(a, atA); }},
      {"a member's mesh changed", [&] { a->changed(), batch.add(a, atA); }},
  };
  // Each case is compared with the frame the previous one left. The last adds the same single
  // member as the one before, so only `changed()` can raise the version there.
  for (const Change& c : changes) {
    const std::uint64_t before = batch.mesh()->version();
    batch.begin();
    c.frame();
    EXPECT_GT(batch.mesh()->version(), before) << c.what;
  }
  EXPECT_EQ(batch.mesh()->vertices.size(), a->vertices.size());
}

}  // namespace
}  // namespace renovo::test
