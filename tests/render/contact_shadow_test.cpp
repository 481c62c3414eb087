/*
 * Checks the patch that a ContactShadow computes from its object's drawn box and the floor below
 * it: place, size and darkness, or no patch at all. SetUp lays a floor reaching 10 units each way
 * from the origin, and item builds an object whose collider and mesh match. The expected values
 * scale with the component's own spread and darkness, so changing those defaults does not break
 * them.
 */
#include <gtest/gtest.h>

#include "engine/render/contact_shadow.hpp"
#include "physics/physics_fixture.hpp"
#include "platform/mesh.hpp"
#include "platform/rendering.hpp"

namespace renovo::test {
namespace {

using engine::ContactShadow;

// A floor with its top at y = 0 and an item whose drawn box is `size`, its bottom at `bottom`.
class ContactShadows : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ContactShadow::staticClass();
    box("Floor", {0, -0.05f, 0}, {20, 0.1f, 20});
  }
  ContactShadow* item(Vec3 size, float bottom) {
    // The collider and the primitive mesh are both unit boxes, so the one scale below gives them
    // the same extent. Raising the centre by half the height puts the underside at bottom.
    BoxCollider* c = box("Item", {1, bottom + size.y / 2, 2}, Vec3(1));
    c->transform().setLocalScale(size);
    auto* r = c->gameObject().addComponent<MeshRenderer>();
    r->setMesh(Mesh::primitive("box"));
    return c->gameObject().addComponent<ContactShadow>();
  }
};

TEST_F(ContactShadows, LieOnTheFloorUnderTheItemAndFadeAndWidenWithItsHeight) {
  struct Case {
    const char* what;
    Vec3 size;
    float bottom;
    float alpha, grow;  // as shares of darkness and of spread
  } cases[] = {
      {"standing on the floor", {0.8f, 1, 0.4f}, 0, 1, 1},
      {"a thin rug: the floor under it, not its own top", {2, 0.02f, 1}, 0, 1, 1},
      {"carried half the fade height up", {0.8f, 1, 0.4f}, 0.75f, 0.5f, 1.375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContactShadow* s = item(c.size, c.bottom);
    const auto p = s->patch();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->centre.x, 1, 1e-4f);
    EXPECT_NEAR(p->centre.y, 0, 1e-4f);
    EXPECT_NEAR(p->centre.z, 2, 1e-4f);
    EXPECT_NEAR(p->size.x, c.size.x * s->spread * c.grow, 1e-4f);
    // The patch is flat, so its size.y holds the extent along z. For the carried item that is 0.4
    // * 1.375 = 0.55 times the spread.
    EXPECT_NEAR(p->size.y, c.size.z * s->spread * c.grow, 1e-4f);
    EXPECT_NEAR(p->alpha, s->darkness * c.alpha, 1e-4f);
    // The items share one spot, so an active rug, with its top at y = 0.02, would lie between the
    // next item and the floor.
    s->gameObject().setActive(false);
  }
}

TEST_F(ContactShadows, NothingShowsWithoutADrawnItemOrAFloorWithinReach) {
  ContactShadow* high = item({1, 1, 1}, 1.6f);
  EXPECT_FALSE(high->patch()) << "above the fade height";
  high->gameObject().setActive(false);

  ContactShadow* s = item({1, 1, 1}, 0);
  ASSERT_TRUE(s->patch());
  s->gameObject().getComponent<MeshRenderer>()->setEnabled(false);
  EXPECT_FALSE(s->patch()) << "its renderer is off";
  s->gameObject().getComponent<MeshRenderer>()->setEnabled(true);
  s->fadeHeight = 0;
  EXPECT_FALSE(s->patch()) << "no fade height";
  // Put back so that the next check can fail only because x = 30 is past the floor's edge at 10.
  s->fadeHeight = 1.5f;
  s->transform().setPosition({30, 0.5f, 0});
  EXPECT_FALSE(s->patch()) << "off the floor's edge";
}

}  // namespace
}  // namespace renovo::test
