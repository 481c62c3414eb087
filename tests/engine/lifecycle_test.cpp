/*
 * Follows objects and components through a world's frames. Many checks work through Recorder
 * components, whose steps append label and step name to a shared trail; a test clears it to look
 * at one stretch. Two helper components act from inside an update, where creating or destroying
 * must not disturb the frame under way. Other tests cover poses, messages, scene changes and
 * searches by type.
 */
#include <gtest/gtest.h>

#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

using Trail = std::vector<std::string>;

struct Spawner : Component {
  RENOVO_COMPONENT(Spawner)
  bool done = false;
  void update() override {
    if (done) return;
    done = true;
    // The component wakes inside addComponent, too early to set its label afterwards, so the label
    // is handed over beforehand. "r" is then put back for recorders made later.
    Recorder::nextLabel() = "spawned";
    GameObject::create("spawned")->addComponent<Recorder>();
    Recorder::nextLabel() = "r";
  }
};
const ClassInfo& Spawner::staticClass() {
  static const ClassInfo& info = ClassBuilder<Spawner>("Spawner").build();
  return info;
}

// Asks for its victim's destruction during an update and notes at once whether the reference still
// holds. Once the victim is gone the reference tests false and later updates do nothing.
struct Killer : Component {
  RENOVO_COMPONENT(Killer)
  Ref<GameObject> victim;
  bool sawVictimAfterDestroyCall = false;
  void update() override {
    if (!victim) return;
    destroyAtEndOfFrame(victim.get());
    sawVictimAfterDestroyCall = static_cast<bool>(victim);
  }
};
const ClassInfo& Killer::staticClass() {
  static const ClassInfo& info = ClassBuilder<Killer>("Killer").build();
  return info;
}

class Lifecycle : public WorldTest {};

TEST_F(Lifecycle, StepsRunInOrderAndStartComesBeforeTheFirstUpdate) {
  GameObject* o = make("o");
  recorder(o, "a");
  recorder(o, "b");
  EXPECT_EQ(trail(), (Trail{"a.awake", "a.enable", "b.awake", "b.enable"}));
  trail().clear();
  world->frame();
  world->frame();
  EXPECT_EQ(trail(), (Trail{"a.start", "b.start", "a.update", "b.update", "a.update", "b.update"}));
  trail().clear();
  destroy(o);
  // Teardown goes in two passes: both components are disabled before either is destroyed.
  EXPECT_EQ(trail(), (Trail{"a.disable", "b.disable", "a.destroy", "b.destroy"}));
}

TEST_F(Lifecycle, InactiveObjectsWaitUntilActivated) {
  GameObject* parent = make("parent");
  GameObject* child = make("child", &parent->transform());
  parent->setActive(false);
  recorder(child, "c");
  world->runFrames(3);
  EXPECT_TRUE(trail().empty()) << "an object under an inactive parent gets no steps at all";

  parent->setActive(true);
  // Waking happens inside setActive; start still waits for the next frame.
  EXPECT_EQ(trail(), (Trail{"c.awake", "c.enable"}));
  world->frame();
  EXPECT_EQ(trail(), (Trail{"c.awake", "c.enable", "c.start", "c.update"}));

  trail().clear();
  parent->setActive(false);
  world->frame();
  parent->setActive(true);
  world->frame();
  EXPECT_EQ(trail(), (Trail{"c.disable", "c.enable", "c.update"})) << "awake and start run once";
}

TEST_F(Lifecycle, DisabledComponentAwakesButGetsNoOtherSteps) {
  GameObject* o = make("o");
  // With the object inactive, the recorder can be disabled before it has ever been woken.
  o->setActive(false);
  Recorder* r = recorder(o, "d");
  r->setEnabled(false);
  o->setActive(true);
  world->runFrames(2);
  EXPECT_EQ(trail(), (Trail{"d.awake"}));
  r->setEnabled(true);
  world->frame();
  EXPECT_EQ(trail(), (Trail{"d.awake", "d.enable", "d.start", "d.update"}));
}

TEST_F(Lifecycle, ObjectsMadeDuringAFrameStartOnTheNext) {
  make("spawner")->adoptComponent(std::make_unique<Spawner>());
  world->frame();
  // The new object wakes at once, but it has joined too late for this frame's start and update.
  EXPECT_EQ(trail(), (Trail{"spawned.awake", "spawned.enable"}));
  world->frame();
  EXPECT_EQ(trail(), (Trail{"spawned.awake", "spawned.enable", "spawned.start", "spawned.update"}));
}

TEST_F(Lifecycle, DelayedDestructionHappensAtTheEndOfTheFrame) {
  GameObject* victim = make("victim");
  recorder(victim, "v");
  auto* k = static_cast<Killer*>(make("killer")->adoptComponent(std::make_unique<Killer>()));
  k->victim = victim;
  Ref<GameObject> handle(victim);
  world->frame();
  EXPECT_TRUE(k->sawVictimAfterDestroyCall) << "still there for the rest of the frame";
  EXPECT_FALSE(handle) << "gone once the frame ended";
  EXPECT_EQ(GameObject::find("victim"), nullptr);
  EXPECT_EQ(trail().back(), "v.destroy");
}

TEST_F(Lifecycle, DestroyWithADelayWaitsForGameTime) {
  GameObject* o = make("o");
  Ref<GameObject> handle(o);
  destroy(o, 0.5f);
  // At 0.1 per frame, four frames reach 0.4 and the object lives; six reach 0.6, past the 0.5
  // delay. The fifth, where rounding decides, is left unasserted.
  world->clock().step = 0.1;
  world->runFrames(4);
  EXPECT_TRUE(handle);
  world->runFrames(2);
  EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPose) {
  GameObject* a = make("a");
  GameObject* b = make("b");
  a->transform().setPosition({1, 2, 3});
  a->transform().setEulerAngles({0, 90, 0});
  b->transform().setPosition({10, 0, 0});
  b->transform().setEulerAngles({0, -90, 0});
  b->transform().setLocalScale({2, 2, 2});
  // The parent is moved, turned and doubled in size, so keeping a's pose means new local values,
  // e.g. a local scale of 0.5 to offset the parent's 2. Yaw 90 makes forward +x, hence the 1
  // checked below.
  a->transform().setParent(&b->transform());
  const Vec3 p = a->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(a->transform().forward().x, 1, 1e-4);
  EXPECT_NEAR(a->transform().lossyScale().x, 1, 1e-4);
  EXPECT_EQ(GameObject::find("b/a"), a);
  EXPECT_EQ(world->activeScene()->roots().size(), 1u);
}

TEST_F(Lifecycle, EulerAnglesReadBackAsSet) {
  GameObject* o = make("o");
  o->transform().setEulerAngles({0, -90, 0});
  // Read back exactly, as -90 and not as an equivalent 270, whereas angles recomputed from the
  // quaternion below match within a tolerance.
  EXPECT_EQ(o->transform().eulerAngles(), Vec3(0, -90, 0));
  EXPECT_NEAR(o->transform().forward().x, -1, 1e-5);
  o->transform().setEulerAngles({30, 45, 10});
  const Vec3 back = quatToEuler(o->transform().rotation());
  EXPECT_NEAR(back.x, 30, 1e-3);
  EXPECT_NEAR(back.y, 45, 1e-3);
  EXPECT_NEAR(back.z, 10, 1e-3);
}

TEST_F(Lifecycle, NamedMessagesReachEveryComponentWithTheOperation) {
  GameObject* o = make("o");
  recorder(o, "a");
  recorder(o, "b");
  trail().clear();
  // The result counts the components that took the message; no match gives 0.
  EXPECT_EQ(o->sendMessage("Take", Value(7)), 2);
  EXPECT_EQ(o->sendMessage("Ping"), 2);
  EXPECT_EQ(o->sendMessage("Nothing"), 0);
  o->setActive(false);
  EXPECT_EQ(o->sendMessage("Ping"), 0) << "inactive objects receive nothing";
  EXPECT_EQ(trail(), (Trail{"a.Take 7", "b.Take 7", "a.Ping", "b.Ping", "a.disable", "b.disable"}));
}

TEST_F(Lifecycle, KeptObjectsSurviveASceneChange) {
  GameObject* kept = make("kept");
  GameObject* lost = make("lost");
  // References taken before the change tell what was destroyed without touching the old pointers.
  Ref<GameObject> keptRef(kept), lostRef(lost);
  keepAcrossScenes(kept);
  world->newEmptyScene("next");
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(lostRef);
  EXPECT_EQ(GameObject::find("kept"), kept);
}

}  // namespace

}  // namespace renovo::test

namespace renovo::test {
namespace {

class FindingObjects : public WorldTest {};

TEST_F(FindingObjects, TheListFormDropsWhatItHeldAndFindsWhatTheReturnedFormFinds) {
  GameObject* a = make("a");
  GameObject* inactive = make("inactive");
  GameObject* child = make("child", &a->transform());
  Recorder* r1 = recorder(a, "r1");
  Recorder* r2 = recorder(child, "r2");
  Recorder* r3 = recorder(child, "r3");
  Recorder* hidden = recorder(inactive, "hidden");
  inactive->setActive(false);
  std::vector<Recorder*> found{hidden, hidden};  // last frame's, to be dropped
  findObjectsOfType(found);
  EXPECT_EQ(found, (std::vector<Recorder*>{r1, r2, r3}));
  EXPECT_EQ(found, findObjectsOfType<Recorder>());
  // true adds the inactive object's recorder: three active ones plus hidden make 4.
  findObjectsOfType(found, true);
  EXPECT_EQ(found, findObjectsOfType<Recorder>(true));
  EXPECT_EQ(found.size(), 4u);
  // Without a delay, destroy acts at once, so no frame is needed before the next search.
  destroy(r2);
  findObjectsOfType(found);
  EXPECT_EQ(found, (std::vector<Recorder*>{r1, r3})) << "a destroyed component is not found";
}

}  // namespace
}  // namespace renovo::test
