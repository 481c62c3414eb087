#include <gtest/gtest.h>

#include "platform/time.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

using Trail = std::vector<std::string>;

// Each routine writes where it got to, with the frame and game time it got there.
struct Stepper : Component {
  RENOVO_COMPONENT(Stepper)
  std::vector<std::string> marks;
  void mark(const std::string& what) {
    marks.push_back(what + "@" + std::to_string(Time::frameCount()));
  }
  Routine nextFrames() {
    mark("begin");
    co_await Wait::nextFrame();
    mark("next");
    co_await Wait::nextFrame();
    mark("again");
  }
  Routine endOfFrame() {
    co_await Wait::endOfFrame();
    mark("end");
  }
  Routine gameSeconds() {
    co_await Wait::seconds(0.5);
    mark("half");
  }
  Routine realSeconds() {
    co_await Wait::realtime(0.5);
    mark("real");
  }
  Routine waitsFor(RoutineHandle other) {
    co_await Wait::routine(other);
    mark("joined");
  }
  Routine throws() {
    co_await Wait::nextFrame();
    throw std::runtime_error("boom");
  }
  void Tick() { mark("tick"); }
};
const ClassInfo& Stepper::staticClass() {
  static const ClassInfo& info = ClassBuilder<Stepper>("Stepper").op("Tick", &Stepper::Tick).build();
  return info;
}

class Scheduling : public WorldTest {
 protected:
  Stepper* stepper() { return make("s")->addComponent<Stepper>(); }
};

TEST_F(Scheduling, RoutinesWaitForFramesAndTheEndOfTheFrame) {
  Stepper* s = stepper();
  world->frame();  // frame 1
  s->startRoutine(s->nextFrames());
  s->startRoutine(s->endOfFrame());
  EXPECT_EQ(s->marks, (Trail{"begin@1"})) << "a routine runs to its first wait at once";
  world->runFrames(3);
  EXPECT_EQ(s->marks, (Trail{"begin@1", "next@2", "end@2", "again@3"}));
}

TEST_F(Scheduling, GameTimeWaitsStandStillAtTimeScaleZeroButRealTimeWaitsDoNot) {
  Stepper* s = stepper();
  world->clock().step = 0.1;
  s->startRoutine(s->gameSeconds());
  s->startRoutine(s->realSeconds());
  Time::setTimeScale(0);
  world->runFrames(10);
  EXPECT_EQ(s->marks, (Trail{"real@5"}));
  Time::setTimeScale(1);
  world->runFrames(5);
  EXPECT_EQ(s->marks, (Trail{"real@5", "half@15"}));
}

TEST_F(Scheduling, ARoutineCanWaitForAnotherAndAnErrorEndsOnlyItsOwnRoutine) {
  Stepper* s = stepper();
  RoutineHandle inner = s->startRoutine(s->nextFrames());
  s->startRoutine(s->waitsFor(inner));
  s->startRoutine(s->throws());
  world->runFrames(4);
  EXPECT_EQ(s->marks, (Trail{"begin@0", "next@1", "again@2", "joined@2"}))
      << "the waiting routine goes on in the pass where the other one ended";
  const auto lines = Log::captured();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Routine ended by an error: boom"), lines.end());
}

TEST_F(Scheduling, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
  Stepper* s = stepper();
  s->startRoutine(s->nextFrames());
  s->gameObject().setActive(false);
  world->runFrames(3);
  EXPECT_EQ(s->marks, (Trail{"begin@0"}));
  s->gameObject().setActive(true);
  s->startRoutine(s->gameSeconds());
  destroy(&s->gameObject());
  world->runFrames(60);  // nothing may touch the freed component
  EXPECT_EQ(world->scheduler().routineCount(), 0u);
}

TEST_F(Scheduling, DelayedAndRepeatingCallsRunOnGameTime) {
  Stepper* s = stepper();
  world->clock().step = 0.25;
  s->invoke("Tick", 0.5f);
  s->invokeRepeating("Tick", 1.0f, 1.0f);
  world->runFrames(2);  // t = 0.5
  EXPECT_EQ(s->marks, (Trail{"tick@2"}));
  Time::setTimeScale(0);
  world->runFrames(40);
  EXPECT_EQ(s->marks.size(), 1u) << "nothing is due while game time stands still";
  Time::setTimeScale(1);
  world->runFrames(6);  // t = 2.0
  EXPECT_EQ(s->marks, (Trail{"tick@2", "tick@44", "tick@48"}));
  EXPECT_TRUE(s->isInvoking("Tick"));
  s->cancelInvoke("Tick");
  world->runFrames(8);
  EXPECT_EQ(s->marks.size(), 3u);
}

TEST_F(Scheduling, RepeatingCallsEndWithTheComponentAndUnknownNamesAreLogged) {
  Stepper* s = stepper();
  s->invokeRepeating("Tick", 0, 0.1f);
  s->invoke("Missing", 0);
  EXPECT_EQ(Log::captured().back(), "Trying to Invoke method: Stepper.Missing couldn't be called.");
  world->runFrames(3);
  destroy(s);
  world->runFrames(30);  // under the sanitizers, a call into the freed component fails here
  EXPECT_EQ(world->scheduler().invokeCount(), 0u);
}

}  // namespace
}  // namespace renovo::test
