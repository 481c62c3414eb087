/*
 * Pins down the exact frame on which routines, delayed calls and delayed destruction take effect.
 * A Stepper component records a mark as each of its routines or its Tick operation gets somewhere,
 * and the tests advance the world frame by frame and compare the marks. Setting the clock's step
 * and the time scale makes the arithmetic predictable and separates game time from real time.
 * Other tests cover what ends pending work: deactivation, destruction, cancelling and errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/time.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

using Trail = std::vector<std::string>;

// Each routine writes where it got to, with the frame and game time it got there.
struct Stepper : Component {
  RENOVO_COMPONENT(Stepper)
  std::vector<std::string> marks;
  // Joins the label and the current frame number, so "next@2" means that the step was reached in
  // frame 2.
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
  Routine gameWait(double seconds) {
    co_await Wait::seconds(seconds);
    mark("game");
  }
  Routine realWait(double seconds) {
    co_await Wait::realtime(seconds);
    mark("real");
  }
  // Takes the handle startRoutine returned, so the other routine has to be started first.
  Routine waitsFor(RoutineHandle other) {
    co_await Wait::routine(other);
    mark("joined");
  }
  // Waits a frame before throwing, so the error arises while the scheduler is resuming the routine
  // and not inside startRoutine.
  Routine throws() {
    co_await Wait::nextFrame();
    throw std::runtime_error("boom");
  }
  void Tick() { mark("tick"); }
};
const ClassInfo& Stepper::staticClass() {
  // Registering "Tick" is what lets invoke and invokeRepeating find the method by its name. The
  // static reference means the class is built once.
  static const ClassInfo& info = ClassBuilder<Stepper>("Stepper").op("Tick", &Stepper::Tick).build();
  return info;
}

class Scheduling : public WorldTest {
 protected:
  Stepper* stepper() { return make("s")->addComponent<Stepper>(); }
};

// Started in frame 1, nextFrames resumes in frames 2 and 3. In frame 2 its mark comes before
// "end", since end-of-frame waits are served after next-frame ones.
TEST_F(Scheduling, RoutinesWaitForFramesAndTheEndOfTheFrame) {
  Stepper* s = stepper();
  world->frame();  // frame 1
  s->startRoutine(s->nextFrames());
  s->startRoutine(s->endOfFrame());
  EXPECT_EQ(s->marks, (Trail{"begin@1"})) << "a routine runs to its first wait at once";
  world->runFrames(3);
  EXPECT_EQ(s->marks, (Trail{"begin@1", "next@2", "end@2", "again@3"}));
}

// With a step of 0.1, real time reaches 0.5 in frame 5, while the game clock stands still for all
// ten frames. It needs five more frames at normal speed, which gives frame 15.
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
  // The four frames also take the throwing routine past its wait; its error must reach the log
  // without disturbing the other two.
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
  // The half-second wait is still pending here, so the scheduler has to drop the routine along
  // with its component.
  destroy(&s->gameObject());
  world->runFrames(60);  // nothing may touch the freed component
  EXPECT_EQ(world->scheduler().routineCount(), 0u);
}

// A step of 0.25 is exact in binary, so the due times fall precisely on frames. The single call at
// 0.5 runs in frame 2. After 40 frames at scale zero, game time goes on from 0.5 in frame 42,
// reaching 1.0 in frame 44 and 2.0 in frame 48.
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
  // Eight frames are two more seconds of game time, enough for two further ticks had the cancel
  // not worked.
  world->runFrames(8);
  EXPECT_EQ(s->marks.size(), 3u);
}

TEST_F(Scheduling, RepeatingCallsEndWithTheComponentAndUnknownNamesAreLogged) {
  Stepper* s = stepper();
  s->invokeRepeating("Tick", 0, 0.1f);
  s->invoke("Missing", 0);
  // An unknown name is reported by the invoke call itself, before any frame runs.
  EXPECT_EQ(Log::captured().back(), "Trying to Invoke method: Stepper.Missing couldn't be called.");
  world->runFrames(3);
  destroy(s);
  world->runFrames(30);  // under the sanitizers, a call into the freed component fails here
  EXPECT_EQ(world->scheduler().invokeCount(), 0u);
}

// The frame on which each kind of wait ends, counted from the frame that started it.
struct WaitEndCase {
  const char* name;
  double wait;
  double step;
  double timeScale;
  int gameFrames;  // game-time routine wait, delayed call and delayed destruction
  int realFrames;  // real-time routine wait
};

class WaitEnd : public Scheduling, public ::testing::WithParamInterface<WaitEndCase> {};

// Starts a game-time wait, a real-time wait, a delayed call and a delayed destruction with the
// same duration in the same frame, then notes how many frames each one took.
TEST_P(WaitEnd, EndsOnTheFrameThatReachesItsTimeAndNotOneLater) {
  const WaitEndCase& c = GetParam();
  world->clock().step = c.step;
  Time::setTimeScale(c.timeScale);
  world->frame();
  Stepper* s = stepper();
  GameObject* doomed = make("doomed");
  const std::int64_t start = Time::frameCount();
  s->startRoutine(s->gameWait(c.wait));
  s->startRoutine(s->realWait(c.wait));
  s->invoke("Tick", static_cast<float>(c.wait));
  destroy(doomed, static_cast<float>(c.wait));
  Ref<GameObject> watch(doomed);
  std::map<std::string, std::int64_t> ended;
  // Runs up to twice the expected number of frames, so a late ending is recorded with its real
  // frame and one that never comes cannot loop forever.
  for (int i = 0; i < 2 * std::max(c.gameFrames, c.realFrames) && ended.size() < 4; ++i) {
    world->frame();
    // The marks are scanned again every frame, but try_emplace leaves an existing entry alone, so
    // each kind keeps the frame in which it first appeared.
    for (const std::string& m : s->marks) ended.try_emplace(m.substr(0, m.find('@')), Time::frameCount() - start);
    if (!watch) ended.try_emplace("destroyed", Time::frameCount() - start);
  }
  // A wait that never ended has no entry, and operator[] then yields 0, which matches none of the
  // expected counts.
  EXPECT_EQ(ended["game"], c.gameFrames);
  EXPECT_EQ(ended["tick"], c.gameFrames);
  EXPECT_EQ(ended["destroyed"], c.gameFrames);
  EXPECT_EQ(ended["real"], c.realFrames);
  // The time scale is set through a static call and not on this world, so it is put back for
  // whatever runs next.
  Time::setTimeScale(1);
}

// The expected count is the wait divided by the game time per frame, rounded up: 0.05 / 0.02 is
// 2.5 and takes 3 frames, and 0.09 at sixtieths is 5.4 and takes 6. At half speed a 0.01 step
// advances game time by 0.005, so 0.09 takes 18 frames against 9 in real time.
INSTANTIATE_TEST_SUITE_P(
    Frames, WaitEnd,
    ::testing::Values(
        // 0.09f is 0.0900000036: nine frames of 0.01 s fall short of it by far less than a frame.
        WaitEndCase{"TypingDelayAtHundredthFrames", 0.09f, 0.01, 1, 9, 9},
        WaitEndCase{"TypingDelayAtSixtiethFrames", 0.09f, 1.0 / 60, 1, 6, 6},
        WaitEndCase{"TenthAtHundredthFrames", 0.1f, 0.01, 1, 10, 10},
        WaitEndCase{"TenthAtSixtiethFrames", 0.1f, 1.0 / 60, 1, 6, 6},
        WaitEndCase{"FiveSecondsAtSixtiethFrames", 5.0, 1.0 / 60, 1, 300, 300},
        WaitEndCase{"ThirdAtThirtiethFrames", 1.0 / 3, 1.0 / 30, 1, 10, 10},
        // Half a frame left is a frame to go; a wait never ends early by more than a hair.
        WaitEndCase{"BetweenTwoFrames", 0.05, 0.02, 1, 3, 3},
        WaitEndCase{"JustPastAFrame", 0.0201, 0.02, 1, 2, 2},
        // Game time at half speed: twice the frames; real time does not care.
        WaitEndCase{"TypingDelayAtHalfSpeed", 0.09f, 0.01, 0.5, 18, 9}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace renovo::test
