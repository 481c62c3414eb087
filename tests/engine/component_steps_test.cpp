/*
 * Covers how a class table records overridden steps and how the per-frame walk uses components.
 * The first half builds small component classes and reads the hasUpdate and hasStart flags of
 * their tables; the second drives a world frame by frame and compares the recorded trail of steps,
 * which shows both order and absence.
 */
#include <gtest/gtest.h>

#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

using Trail = std::vector<std::string>;

struct Still : Component {
  RENOVO_COMPONENT(Still)
  int price = 0;
};
struct Ticking : Component {
  RENOVO_COMPONENT(Ticking)
 protected:
  void update() override {}
};
struct Opening : Component {
  RENOVO_COMPONENT(Opening)
 protected:
  void start() override {}
};
struct Busy : Component {
  RENOVO_COMPONENT(Busy)
 protected:
  void start() override {}
  void update() override {}
};
// Gets its every-frame step from its base.
struct TickingChild : Ticking {
  RENOVO_COMPONENT(TickingChild)
};
// No RENOVO_COMPONENT of its own: its table cannot know, so it keeps every step.
struct Unannounced : Still {
  void update() override {}
};

const ClassInfo& Still::staticClass() {
  // A function-local static builds the table on the first call and hands back the same one
  // afterwards; the classes below follow this pattern.
  static const ClassInfo& info = ClassBuilder<Still>("StepsStill").field("price", &Still::price).build();
  return info;
}
const ClassInfo& Ticking::staticClass() {
  static const ClassInfo& info = ClassBuilder<Ticking>("StepsTicking").build();
  return info;
}
const ClassInfo& Opening::staticClass() {
  static const ClassInfo& info = ClassBuilder<Opening>("StepsOpening").build();
  return info;
}
const ClassInfo& Busy::staticClass() {
  static const ClassInfo& info = ClassBuilder<Busy>("StepsBusy").build();
  return info;
}
const ClassInfo& TickingChild::staticClass() {
  // inherit links the base table; hasUpdate must come out true although the class itself declares
  // no update.
  static const ClassInfo& info = ClassBuilder<TickingChild>("StepsTickingChild").inherit<Ticking>().build();
  return info;
}
// A free function, because Unannounced::staticClass would find the one inherited from Still and
// return Still's table.
const ClassInfo& unannouncedClass() {
  static const ClassInfo& info = ClassBuilder<Unannounced>("StepsUnannounced").build();
  return info;
}

struct StepsCase {
  const char* name;
  // A pointer, not a table: the table is fetched in the test body rather than while cases are
  // registered.
  const ClassInfo& (*cls)();
  bool hasUpdate;
  bool hasStart;
};
void PrintTo(const StepsCase& c, std::ostream* os) { *os << c.name; }

class ClassSteps : public ::testing::TestWithParam<StepsCase> {};

TEST_P(ClassSteps, TheTableKnowsWhichStepsTheClassOverrides) {
  const ClassInfo& cls = GetParam().cls();
  EXPECT_EQ(cls.hasUpdate, GetParam().hasUpdate);
  EXPECT_EQ(cls.hasStart, GetParam().hasStart);
}

INSTANTIATE_TEST_SUITE_P(Classes, ClassSteps,
                         ::testing::Values(StepsCase{"FieldsOnly", &Still::staticClass, false, false},
                                           StepsCase{"UpdateOnly", &Ticking::staticClass, true, false},
                                           StepsCase{"StartOnly", &Opening::staticClass, false, true},
                                           StepsCase{"Both", &Busy::staticClass, true, true},
                                           StepsCase{"InheritedUpdate", &TickingChild::staticClass, true, false},
                                           StepsCase{"NoClassMacro", &unannouncedClass, true, true}),
                         [](const auto& c) { return std::string(c.param.name); });

class UpdateOrder : public WorldTest {};

TEST_F(UpdateOrder, AComponentThatStartsLaterUpdatesAtItsObjectsPlaceInSceneOrder) {
  GameObject* first = make("first");
  first->addComponent<Still>();
  recorder(first, "a");
  GameObject* second = make("second");
  recorder(second, "b");
  world->frame();
  // Added after a frame in which a and b have already started, so c alone has a start left to run.
  // In the next frame that start comes before the updates, and c then updates between a and b
  // because its object precedes b's.
  recorder(first, "c");
  trail().clear();
  world->frame();
  EXPECT_EQ(trail(), (Trail{"c.start", "a.update", "c.update", "b.update"}));
}

TEST_F(UpdateOrder, DisabledDestroyedAndDeactivatedComponentsLeaveTheWalkAndComeBack) {
  Recorder* a = recorder(make("a"), "a");
  Recorder* b = recorder(make("b"), "b");
  Recorder* c = recorder(make("c"), "c");
  world->frame();
  a->setEnabled(false);
  destroy(b);
  c->gameObject().setActive(false);
  trail().clear();
  world->frame();
  EXPECT_TRUE(trail().empty()) << ::testing::PrintToString(trail());
  a->setEnabled(true);
  c->gameObject().setActive(true);
  world->frame();
  // No a.start or c.start: both started in the first frame, so coming back brings enable and
  // update alone.
  EXPECT_EQ(trail(), (Trail{"a.enable", "c.enable", "a.update", "c.update"}));
}

}  // namespace
}  // namespace renovo::test
