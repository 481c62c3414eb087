// What reaches the physics world from game code, a save or a scene may lie anywhere a
// float reaches; Bullet cannot take such numbers, so a collider beyond the world's bound
// is left out with one line until it is back, and queries from out there hit nothing.
// Many colliders on one spot take part however they come: at once (one rebuild), in
// batches, or one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "physics/physics_fixture.hpp"
#include "platform/text.hpp"
#include "platform/world_bounds.hpp"
#include "support/log_lines.hpp"

namespace renovo::test {
namespace {

constexpr Vec3 kForward{0, 0, 1};
using Strings = std::vector<std::string>;

class FarOut : public PhysicsTest {
 protected:
  // A house's worth of colliders, enough for the broadphase to rebuild its tree.
  void furnish() {
    // Ten rows of twenty boxes, with x from -20 to 18 and z from 0 to 18. Their tops are at y =
    // -2.5, below the rays cast along y = 0. The first part, at (-20, -3, 0), is the one that the
    // checks from (-20, -3, -5) expect to hit.
    for (int i = 0; i < 200; ++i)
      box("part", {static_cast<float>(i % 20) * 2 - 20, -3, static_cast<float>(i / 20) * 2}, Vec3(1));
  }
  // Counts lines captured since the last Log::clearCapture, and matches on the object's name, so
  // the collider under test has to be called far.
  static std::size_t outsideLines() { return capturedStartingWith("far (BoxCollider): at ").size(); }
};

TEST_F(FarOut, AColliderOutsideTheWorldIsLeftOutWithOneLineUntilItIsBack) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::function<void(BoxCollider&)> sendOut;
    std::function<void(BoxCollider&)> bringBack;
  };
  auto at = [](Vec3 p) { return [p](BoxCollider& c) { c.transform().setPosition(p); }; };
  const Vec3 home{0, 0, 5};
  // The rows reach the bad range by different routes: position, the parent's scale, size, centre
  // and rotation. A coordinate of 1e20 is a valid float, but its square, 1e40, is past the float
  // limit of about 3.4e38. In the parent's row nothing on the collider itself changes, so its
  // world transform has to be checked.
  const Case cases[] = {
      {"x = z = 1e20", at({1e20f, 0, 1e20f}), at(home)},
      {"x = z = 1e30", at({1e30f, 0, 1e30f}), at(home)},
      {"x = z = 3e38", at({3e38f, 0, 3e38f}), at(home)},
      {"x = -3e38", at({-3e38f, 0, 5}), at(home)},
      {"just past the bound", at({WorldBound + 1, 0, 5}), at(home)},
      {"y = infinity", at({0, inf, 5}), at(home)},
      {"scaled 1e30 by its parent",
       [](BoxCollider& c) { c.transform().parent()->setLocalScale(Vec3(1e30f)); },
       [](BoxCollider& c) { c.transform().parent()->setLocalScale(Vec3(1)); }},
      {"a size of 1e30",
       [](BoxCollider& c) { c.setSize(Vec3(1e30f)); },
       [](BoxCollider& c) { c.setSize(Vec3(1)); }},
      {"a centre 1e30 away", [](BoxCollider& c) { c.setCenter({1e30f, 0, 0}); },
       [](BoxCollider& c) { c.setCenter({0, 0, 0}); }},
      {"turned by NaN", [](BoxCollider& c) { c.transform().setEulerAngles({0, std::nanf(""), 0}); },
       [](BoxCollider& c) { c.transform().setEulerAngles({0, 0, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world each time; the old one goes first, as it is the running one.
    TearDown();
    SetUp();
    furnish();
    GameObject* holder = make("holder");
    BoxCollider* far = box("far", home, Vec3(1), 0, &holder->transform());
    far->gameObject().addComponent<KinematicBody>();
    far->gameObject().addComponent<ContactLog>();
    // The zone surrounds far, from z = 3.5 to 6.5. The rays along z therefore leave triggers out,
    // or the zone's face would answer before far's at 4.5.
    trigger("zone", home, Vec3(3));
    world->frame();
    ASSERT_EQ(nearest({0, 0, 0}, kForward, 100, {}, false), "far");

    c.sendOut(*far);
    // Cleared after the move, so the one expected line has to come from the three frames that
    // follow.
    Log::clearCapture();
    for (int i = 0; i < 3; ++i) world->frame();
    EXPECT_EQ(outsideLines(), 1u) << "one line, not one per step";
    EXPECT_EQ(nearest({0, 0, 0}, kForward, 100, {}, false), "none") << "the ray passes where it was";
    EXPECT_EQ(nearest({-20, -3, -5}, kForward), "part") << "the rest of the world still answers";

    c.bringBack(*far);
    // Only far carries a ContactLog here, and emptying the trail first means the single entry must
    // come from the frame after its return.
    trail().clear();
    world->frame();
    EXPECT_EQ(nearest({0, 0, 0}, kForward, 100, {}, false), "far") << "back inside, back in play";
    EXPECT_EQ(trail(), Strings{"far touches zone"}) << "and in contact again";
    EXPECT_EQ(outsideLines(), 1u);
  }
}

TEST_F(FarOut, ACompoundWithOnePartFarOutIsLeftOutWhole) {
  furnish();
  GameObject* o = make("shelf");
  o->transform().setPosition({0, 0, 5});
  auto* shelf = o->addComponent<CompoundCollider>();
  shelf->setBoxes({{{0, 0, 1e30f}, Vec3(1)}});
  world->frame();
  EXPECT_EQ(capturedStartingWith("shelf (CompoundCollider): at ").size(), 1u);
  // The shelf has not been back inside since its first line, so this second bad shape must add
  // none; the total at the end is still 1.
  shelf->setBoxes({{{0, 0, 0}, Vec3(1)}, {{0, 0, 1e30f}, Vec3(1)}});
  world->frame();
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "none") << "no part of it is in play";
  shelf->setBoxes({{{0, 0, 0}, Vec3(1)}});
  // No frame runs after setBoxes, so the query itself has to pick up the new box.
  EXPECT_EQ(nearest({0, 0, 0}, kForward), "shelf");
  EXPECT_EQ(capturedStartingWith("shelf (CompoundCollider): at ").size(), 1u);
}

TEST_F(FarOut, QueriesFromBeyondTheBoundHitNothing) {
  box("wall", {0, 0, 5}, Vec3(1));
  box("far wall", {0, 0, WorldBound + 50}, Vec3(1));
  const struct {
    Vec3 origin;
    Vec3 direction;
    float length;
    const char* hits;
  } cases[] = {
      {{0, 0, -1e30f}, kForward, 1e5f, "none"},
      {{0, 0, -3e38f}, kForward, 1e5f, "none"},
      {{3e38f, 3e38f, 3e38f}, -kForward, 1e5f, "none"},
      {{0, 0, -1e20f}, kForward, std::numeric_limits<float>::infinity(), "none"},
      // Starting outside is no fault: what the ray can reach inside, it hits.
      {{0, 0, -WorldBound - 10}, kForward, 1e5f, "wall"},
  };
  // The last row's ray travels WorldBound + 14.5 to reach the wall's face at z = 4.5, so its
  // length of 1e5 must stay above that if the bound is raised.
  for (const auto& c : cases) {
    EXPECT_EQ(nearest(c.origin, c.direction, c.length), c.hits) << toText(c.origin);
    EXPECT_EQ(Physics::raycastAll(c.origin, c.direction, c.length, {}, true).empty(), std::string(c.hits) == "none");
    engine::PhysicsWorld::SweepHit sweep;
    if (std::string(c.hits) == "none") {
      // The motion uses a fixed 1e5 because one row's length is infinite, and infinity times the
      // direction's zero components would give NaN.
      EXPECT_FALSE(physics->sweepCapsule(0.3f, 1.8f, c.origin, c.direction * 1e5f, nullptr, sweep));
    }
  }
}

TEST_F(FarOut, ManyCollidersOnOneSpotAllTakePartHoweverTheyCome) {
  constexpr int kPile = 1'000;
  const struct {
    const char* name;
    int batch;  // colliders made between two updates of the world
  } cases[] = {{"all at once, as a load makes them", kPile}, {"in batches of 100", 100}, {"one by one", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    furnish();
    world->frame();
    std::vector<GameObject*> pile;
    for (int i = 0; i < kPile; ++i) {
      BoxCollider* b = box("pile", {0, 0, 5}, Vec3(1));
      b->gameObject().addComponent<KinematicBody>();
      pile.push_back(&b->gameObject());
      // The query makes the world take in what was added since the last one, so batch sets how
      // many colliders arrive together. Each batch size divides kPile, so the final query covers
      // the full pile.
      if ((i + 1) % c.batch == 0) {
        EXPECT_EQ(nearest({0, 0, 0}, kForward), "pile");
      }
    }
    box("behind", {0, 0, 9}, Vec3(1));
    BoxCollider* zone = trigger("zone", {0, 0, 20}, Vec3(1));
    auto* heard = zone->gameObject().addComponent<ContactLog>();
    // The pile plus behind makes 1,001. The zone is on the ray too, at z = 20, but triggers are
    // left out.
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, kForward, 100, {}, false).size(), kPile + 1u);

    // With one step per frame the count is exact. The zone now covers z from 4.5 to 5.5, which
    // behind, starting at 8.5, and the furniture below do not reach.
    zone->transform().setPosition({0, 0, 5});
    world->frame();
    EXPECT_EQ(heard->others.size(), static_cast<std::size_t>(kPile)) << "every body of the pile touches the zone";

    for (int i = 0; i < kPile; i += 2) destroy(pile[static_cast<std::size_t>(i)]);
    // The log only grows and still points at the colliders of destroyed objects, so it is emptied
    // before the next frame. The even places are gone, which leaves 500 bodies.
    heard->others.clear();
    world->frame();
    EXPECT_EQ(heard->others.size(), kPile / 2u);
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, kForward, 100, {}, false).size(), kPile / 2 + 1u);
    EXPECT_EQ(nearest({-20, -3, -5}, kForward), "part");
  }
}

}  // namespace
}  // namespace renovo::test
