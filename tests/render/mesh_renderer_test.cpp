/*
 * Checks mesh renderers and the camera that views them: which material objects a renderer holds,
 * how its bounds follow its transform, how meshes and scene files fill it, and how the main camera
 * is chosen. The central rule is sharing. Resources hand out one material for many renderers, and
 * asking a renderer for material() or materials() swaps in copies of its own, while the shared
 * getters return what is in place.
 */
#include <gtest/gtest.h>

#include "platform/camera.hpp"
#include "platform/rendering.hpp"
#include "platform/resources.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

class Renderers : public ContentWorldTest {
 protected:
  // The mesh comes from Resources; the material may be null, as the bounds test passes, because
  // bounds do not depend on it.
  MeshRenderer* boxRenderer(const std::string& name, std::shared_ptr<Material> m) {
    auto* r = make(name)->addComponent<MeshRenderer>();
    r->setMesh(Resources::load<Mesh>("box"));
    r->setSharedMaterial(std::move(m));
    return r;
  }
};

TEST_F(Renderers, MaterialGivesTheRendererItsOwnCopyAndLeavesTheSharedOneAlone) {
  auto red = Resources::load<Material>("red");
  MeshRenderer* a = boxRenderer("a", red);
  MeshRenderer* b = boxRenderer("b", red);
  // This getter changes the renderer: the first call makes the copy and puts it in place of red.
  // Code that merely wants to read should use sharedMaterial().
  auto own = a->material();
  EXPECT_NE(own, red);
  EXPECT_EQ(own->name(), "red (Instance)");
  EXPECT_EQ(a->material(), own);  // asked again: the same copy
  own->setColor(Color::green());
  // The shared getter now returns a's copy, hence green, while b and red itself are untouched.
  EXPECT_EQ(a->sharedMaterial()->color(), Color::green());
  EXPECT_EQ(b->sharedMaterial(), red);
  EXPECT_EQ(red->color(), Color(0.8f, 0.1f, 0.1f, 1));
  // Assigning puts the given material in place as it is.
  a->setMaterial(red);
  EXPECT_EQ(a->sharedMaterial(), red);
}

TEST_F(Renderers, MaterialListsHaveOneEntryPerSlotAndShortListsRepeatTheLast) {
  auto red = Resources::load<Material>("red");
  auto floor = Resources::load<Material>("floor");
  MeshRenderer* r = boxRenderer("wall", red);
  r->setMaterials({floor, floor});
  ASSERT_EQ(r->sharedMaterials().size(), 2u);
  EXPECT_EQ(r->sharedMaterial(), floor);
  EXPECT_EQ(r->materialForSlot(1), floor);
  // Setting a single material replaces slot 0 and leaves the rest, so {floor, floor} becomes {red,
  // floor}.
  r->setMaterial(red);
  EXPECT_EQ(r->sharedMaterials(), (std::vector<std::shared_ptr<Material>>{red, floor}));
  // There are two entries, so slot 5 falls back to the last one, floor.
  EXPECT_EQ(r->materialForSlot(5), floor);
  // Copies are made for every slot, not just the first, and keep the colours of their originals.
  auto copies = r->materials();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[0], red);
  EXPECT_NE(copies[1], floor);
  EXPECT_EQ(copies[1]->color(), floor->color());
}

TEST_F(Renderers, BoundsFollowTheObjectsPoseAndTheMesh) {
  MeshRenderer* r = boxRenderer("box", nullptr);
  r->transform().setPosition({1, 2, 3});
  r->transform().setLocalScale({2, 1, 4});
  // The unit box has half size 0.5, so a scale of (2, 1, 4) gives extents (1, 0.5, 2). The result
  // is held by value and must be fetched again after the turn below.
  Bounds b = r->bounds();
  EXPECT_EQ(b.center, Vec3(1, 2, 3));
  EXPECT_NEAR(b.extents.x, 1, 1e-5);
  EXPECT_NEAR(b.extents.y, 0.5, 1e-5);
  EXPECT_NEAR(b.extents.z, 2, 1e-5);
  r->transform().setLocalEulerAngles({0, 90, 0});
  b = r->bounds();
  // A quarter turn about y swaps the x and z extents, 1 and 2, and leaves the height alone.
  EXPECT_NEAR(b.extents.x, 2, 1e-5);
  EXPECT_NEAR(b.extents.z, 1, 1e-5);
}

TEST_F(Renderers, CompositeMeshesKeepTheirPartsInSlots) {
  auto table = Resources::load<Mesh>("table");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->subMeshCount(), 2u);
  EXPECT_EQ(table->subMeshes[0].indexCount, 36u);  // the top: one box
  // Slot 1 gathers two cylinders into one sub-mesh, so its count is twice that of the primitive;
  // parts sharing a slot are merged.
  EXPECT_EQ(table->subMeshes[1].indexCount, 2 * Mesh::primitive("cylinder")->indices.size());
  EXPECT_NEAR(table->bounds().max().y, 0.775, 1e-5);
  EXPECT_NEAR(table->bounds().min().y, 0, 1e-5);
  EXPECT_NEAR(table->bounds().size().x, 1.2, 1e-5);
}

TEST_F(Renderers, SceneFilesSetMeshesAndMaterialsByName) {
  ASSERT_TRUE(world->loadSceneNow(0));
  auto* r = GameObject::find("Box")->getComponent<MeshRenderer>();
  ASSERT_TRUE(r && r->mesh());
  EXPECT_EQ(r->sharedMaterial()->name(), "red");
  EXPECT_NEAR(r->bounds().size().y, 1.5, 1e-5);
}

TEST_F(Renderers, TheMainCameraIsTheTaggedOneElseTheFirstEnabled) {
  auto* first = make("first")->addComponent<Camera>();
  auto* tagged = make("tagged")->addComponent<Camera>();
  EXPECT_EQ(Camera::main(), first);
  tagged->gameObject().setTag("MainCamera");
  // The tag wins over having been made first, and a disabled camera is passed over even when
  // tagged.
  EXPECT_EQ(Camera::main(), tagged);
  tagged->setEnabled(false);
  EXPECT_EQ(Camera::main(), first);
}

TEST_F(Renderers, ViewportRaysAndScreenPointsAgree) {
  auto* cam = make("cam")->addComponent<Camera>();
  cam->transform().setPosition({0, 1, -5});
  const Ray centre = cam->viewportPointToRay({0.5f, 0.5f});
  EXPECT_NEAR(glm::length(centre.direction - Vec3(0, 0, 1)), 0, 1e-5);
  // Rays start at the eye itself, not on the near plane.
  EXPECT_EQ(centre.origin, Vec3(0, 1, -5));
  const Vec3 ahead = cam->worldToScreenPoint({0, 1, 5});
  // A point straight ahead lands in the middle of a 1280 by 720 screen. The z value is the depth
  // in front of the camera: from z = -5 to 5 is 10.
  EXPECT_NEAR(ahead.x, 640, 1e-3);
  EXPECT_NEAR(ahead.y, 360, 1e-3);
  EXPECT_NEAR(ahead.z, 10, 1e-4);
  // A point up and to the right projects up and to the right, and its ray goes back through it.
  const Vec3 p(2, 2, 5);
  const Vec3 v = cam->worldToViewportPoint(p);
  EXPECT_GT(v.x, 0.5f);
  EXPECT_GT(v.y, 0.5f);
  const Ray r = cam->viewportPointToRay({v.x, v.y});
  // Directions are compared, so the distance to p drops out; normalizing the left side works
  // because the ray's direction has unit length.
  EXPECT_NEAR(glm::length(glm::normalize(p - r.origin) - r.direction), 0, 1e-4);
}

}  // namespace
}  // namespace renovo::test
