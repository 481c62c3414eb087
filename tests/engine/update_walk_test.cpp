/*
 * Checks the world's update pass while a component, in the middle of it, moves an object from the
 * active scene into the persistent one. Every case builds the same objects in the same order, runs
 * one settling frame, arms the mover and compares the recorded trail of the moving frame and of
 * the frame after it. The trail is shared and keeps growing, so it is cleared before each compared
 * frame.
 */
#include <gtest/gtest.h>

#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

using Trail = std::vector<std::string>;

// Once armed, its next update moves `target` across scenes: kept itself, or put under
// `under` (an object already kept).
struct Relocator : Component {
  RENOVO_COMPONENT(Relocator)
  Ref<GameObject> target;
  // Left null when the target is to be kept by itself; update() picks the way across by this
  // alone.
  Ref<GameObject> under;
  bool armed = false;
  void update() override {
    if (!armed || !target) return;
    armed = false;
    if (under) target->transform().setParent(&under->transform());
    else keepAcrossScenes(target.get());
  }
};
const ClassInfo& Relocator::staticClass() {
  static const ClassInfo& info = ClassBuilder<Relocator>("Relocator").build();
  return info;
}

enum class Moved { Itself, AnEarlierObject, ALaterObject };
enum class How { Kept, ParentedUnderKept };

struct MoveCase {
  const char* name;
  Moved moved;
  How how;
  Trail movingFrame;  // the updates of the frame in which the move happens
  Trail nextFrame;
};
// GoogleTest finds this by its name and signature, and then prints a failing case by name instead
// of as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class UpdateWalk : public WorldTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(UpdateWalk, AnObjectMovedAcrossScenesDuringTheUpdatePassIsUpdatedOnceAndNoOtherIsSkipped) {
  const MoveCase& c = GetParam();
  GameObject* kept = make("kept");
  keepAcrossScenes(kept);
  GameObject* a = make("a");
  recorder(a, "a");
  GameObject* m = make("m");
  auto* mover = m->addComponent<Relocator>();
  recorder(m, "m");
  GameObject* b = make("b");
  recorder(b, "b");
  GameObject* tail = make("tail");
  recorder(tail, "tail");
  mover->target = c.moved == Moved::Itself ? m : c.moved == Moved::AnEarlierObject ? a : b;
  if (c.how == How::ParentedUnderKept) mover->under = kept;
  // Runs unarmed, so every object has been through a whole frame before the move; what it records
  // is cleared below.
  world->frame();

  mover->armed = true;
  trail().clear();
  world->frame();
  EXPECT_EQ(trail(), c.movingFrame);
  // For the parenting cases this shows that the object took over the scene of its kept parent.
  EXPECT_EQ(mover->target->scene(), &world->persistentScene());
  trail().clear();
  world->frame();
  EXPECT_EQ(trail(), c.nextFrame) << "the moved object updates after the active scene's objects";
}

// With KeepsALaterObject, b leaves before its turn, so tail comes first and b follows in the
// persistent scene's part of the same pass. With KeepsAnEarlierObject, a has already updated, so
// it must not appear again until the next frame, where it comes last.
INSTANTIATE_TEST_SUITE_P(
    Moves, UpdateWalk,
    ::testing::Values(
        MoveCase{"KeepsItself", Moved::Itself, How::Kept, {"a.update", "m.update", "b.update", "tail.update"},
                 {"a.update", "b.update", "tail.update", "m.update"}},
        MoveCase{"KeepsAnEarlierObject", Moved::AnEarlierObject, How::Kept,
                 {"a.update", "m.update", "b.update", "tail.update"}, {"m.update", "b.update", "tail.update", "a.update"}},
        MoveCase{"KeepsALaterObject", Moved::ALaterObject, How::Kept, {"a.update", "m.update", "tail.update", "b.update"},
                 {"a.update", "m.update", "tail.update", "b.update"}},
        MoveCase{"ParentsItselfUnderAKeptObject", Moved::Itself, How::ParentedUnderKept,
                 {"a.update", "m.update", "b.update", "tail.update"}, {"a.update", "b.update", "tail.update", "m.update"}},
        MoveCase{"ParentsALaterObjectUnderAKeptObject", Moved::ALaterObject, How::ParentedUnderKept,
                 {"a.update", "m.update", "tail.update", "b.update"}, {"a.update", "m.update", "tail.update", "b.update"}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace renovo::test
