/*
 * Checks how an Animator moves through its states and applies clips to transforms, layouts and
 * component fields, using shipped controllers and a small inline one. Tests attach a controller,
 * set triggers and then run world frames, since triggers are taken up and clips advance only as
 * frames pass. The expected values follow from clip length, game time and the pose the object had
 * before its first frame. Mistakes in names or targets are checked through the captured log.
 */
#include <gtest/gtest.h>

#include "engine/animation/controller.hpp"
#include "platform/animation.hpp"
#include "platform/reflection.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

// A small component for clips to act on: a writable field for a track, a read-only one that a
// track must leave alone, and an operation for clip events.
struct Gauge : Component {
  RENOVO_COMPONENT(Gauge)
  float fill = 0;
  float peak = 0;  // only the gauge itself would change it
  int events = 0;
  void Tick() { ++events; }
};
// The names given here are the ones clips use, as in "Gauge.fill" and the event operation "Tick",
// so renaming one breaks the matching clip. The static reference makes the class get built once,
// on first use.
const ClassInfo& Gauge::staticClass() {
  static const ClassInfo& info = ClassBuilder<Gauge>("Gauge")
                                     .field("fill", &Gauge::fill)
                                     .readOnly("peak", &Gauge::peak)
                                     .op("Tick", &Gauge::Tick)
                                     .build();
  return info;
}

// A missing file marks the test as failed but does not stop it; the caller goes on with a null
// controller.
std::shared_ptr<AnimatorController> shipped(const std::string& name) {
  auto c = AnimatorController::readFile(RENOVO_SOURCE_DIR "/content/animations/" + name + ".json");
  if (!c) ADD_FAILURE() << "missing controller " << name;
  return c;
}

// One second of sliding the part "Arm" from x 0 to 2, then an "up" state raising it.
const char* kSlide = R"({
  "defaultState": "rest",
  "clips": {
    "slide": {"tracks": [{"path": "Arm", "property": "position",
                          "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 0, 0]}]}]},
    "spin": {"loop": true, "length": 1,
             "tracks": [{"property": "euler", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}],
             "events": [{"time": 0.5, "operation": "Tick"}]},
    "fill": {"tracks": [{"property": "Gauge.fill", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}]}
  },
  "states": [{"name": "rest"}, {"name": "slide", "clip": "slide"}, {"name": "spin", "clip": "spin"},
             {"name": "fill", "clip": "fill"}],
  "transitions": [{"from": "rest", "to": "slide", "trigger": "go"},
                  {"from": "*", "to": "spin", "trigger": "spin"},
                  {"from": "*", "to": "fill", "trigger": "fill"}]
})";

class AnimatorTest : public WorldTest {
 protected:
  // Runs no frame, so a test can still change the pose before the controller first acts on it.
  Animator* animated(const std::string& name, std::shared_ptr<AnimatorController> controller) {
    GameObject* o = make(name);
    auto* a = o->addComponent<Animator>();
    a->setController(std::move(controller));
    return a;
  }
  Vec3 euler(Animator* a) { return a->transform().localEulerAngles(); }
  // Frames covering `seconds` of game time, with one to spare for rounding.
  void play(double seconds) { world->runFrames(static_cast<int>(seconds / world->clock().step) + 1); }
};

TEST_F(AnimatorTest, DoorOpensOnOpeningAndClosesOnClosing) {
  Animator* door = animated("Door", shipped("door"));
  // Set before the first frame, so the door's clips turn from 180 degrees: open is 180 - 90 = 90,
  // and closed is 180 again.
  door->transform().setLocalEulerAngles(Vec3(0, 180, 0));  // a leaf hung facing the other way
  world->frame();
  EXPECT_EQ(door->stateName(), "closed");

  door->setTrigger("opening");
  // One frame is enough to take the transition, and taking it uses up the trigger.
  world->frame();
  EXPECT_EQ(door->stateName(), "opening");
  EXPECT_FALSE(door->isTriggerSet("opening"));
  // About half of the swing, near 180 - 45 = 135 degrees, which the two bounds enclose.
  play(0.5);
  EXPECT_GT(euler(door).y, 90);
  EXPECT_LT(euler(door).y, 150);
  play(0.6);
  // No trigger was set for this step: the opening state leads on to open when its clip has run
  // out.
  EXPECT_EQ(door->stateName(), "open");
  EXPECT_FLOAT_EQ(euler(door).y, 90);

  door->setTrigger("closing");
  play(1.1);
  EXPECT_EQ(door->stateName(), "closed");
  EXPECT_FLOAT_EQ(euler(door).y, 180);
}

TEST_F(AnimatorTest, ATriggerWithoutATransitionStaysSetUntilResetOrUsed) {
  Animator* door = animated("Door", shipped("door"));
  door->setTrigger("closing");
  play(1);
  EXPECT_EQ(door->stateName(), "closed");
  EXPECT_TRUE(door->isTriggerSet("closing"));
  door->resetTrigger("closing");
  EXPECT_FALSE(door->isTriggerSet("closing"));

  // Set while the door still swings open: used as soon as it stands open.
  door->setTrigger("opening");
  // Five frames leave the door in mid-swing, where closing has no transition yet. It waits, and is
  // used once the door reaches open.
  world->runFrames(5);
  door->setTrigger("closing");
  play(1);
  EXPECT_EQ(door->stateName(), "closing");
  EXPECT_TRUE(door->triggers().empty());
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStill) {
  Animator* door = animated("Door", shipped("door"));
  door->setTrigger("opening");
  world->runFrames(10);
  // Taken while the clip is under way, so the exact comparisons below would notice even a single
  // step made while disabled.
  const float t = door->normalizedTime();
  const Vec3 pose = euler(door);
  door->setEnabled(false);
  world->runFrames(60);
  EXPECT_EQ(door->stateName(), "opening");
  EXPECT_EQ(door->normalizedTime(), t);
  EXPECT_EQ(euler(door), pose);
  door->setEnabled(true);
  world->frame();
  EXPECT_GT(door->normalizedTime(), t);
}

// The slide lasts one second, so normalized time equals game seconds: 30 frames of 1/60 s at scale
// 0.5 give 0.25, and the arm is at x = 2 * 0.25 = 0.5.
TEST_F(AnimatorTest, ClipsRunOnGameTimeAndStopAtTimeScaleZero) {
  struct Case {
    float timeScale;
    float expected;  // normalized time after 30 frames of 1/60 s
  };
  for (const Case& c : {Case{1, 0.5f}, Case{0.5f, 0.25f}, Case{0, 0}}) {
    SCOPED_TRACE(c.timeScale);
    Animator* a = animated("Mover", AnimatorController::parse(kSlide));
    make("Arm", &a->transform());
    world->frame();
    a->setTrigger("go");
    world->frame();  // enters "slide" at its start
    // Changed only after the clip has been entered, so the whole scaled span is measured from time
    // zero.
    Time::setTimeScale(c.timeScale);
    world->runFrames(30);
    EXPECT_NEAR(a->normalizedTime(), c.expected, 1e-4);
    EXPECT_NEAR(a->transform().find("Arm")->localPosition().x, 2 * c.expected, 1e-3);
    // The scale is global, so it is put back before the next case enters its own clip.
    Time::setTimeScale(1);
    destroy(&a->gameObject());
  }
}

TEST_F(AnimatorTest, APartEndsAtItsLastKeyframeAndALoopStartsAgain) {
  Animator* a = animated("Mover", AnimatorController::parse(kSlide));
  GameObject* arm = make("Arm", &a->transform());
  a->setTrigger("go");
  // Three seconds is well past the one-second clip, so the position must hold at the last key and
  // the normalized time at 1.
  play(3);
  EXPECT_EQ(arm->transform().localPosition(), Vec3(2, 0, 0));
  EXPECT_EQ(a->normalizedTime(), 1);

  // The spin transition starts from "*", so it can be taken from the finished slide state.
  a->setTrigger("spin");
  world->frame();
  play(1.25);
  EXPECT_EQ(a->stateName(), "spin");
  // The looping clip wraps, so 1.25 s is a quarter into the second turn and 90 * 0.25 = 22.5
  // degrees. The tolerances leave room for the spare frame that play adds, about 0.017 of a turn
  // or 1.5 degrees.
  EXPECT_NEAR(a->normalizedTime(), 0.25, 0.02);
  EXPECT_NEAR(euler(a).y, 22.5, 2);
}

TEST_F(AnimatorTest, FieldTracksAndEventsReachTheObjectsComponents) {
  Animator* a = animated("Mover", AnimatorController::parse(kSlide));
  auto* g = a->gameObject().addComponent<Gauge>();
  a->setTrigger("fill");
  play(0.25);
  // The fill takes 0.5 s, so 0.25 s gives half; one frame more or less shifts the value by about
  // 0.033.
  EXPECT_NEAR(g->fill, 0.5, 0.04);
  play(1);
  EXPECT_EQ(g->fill, 1);
  a->setTrigger("spin");
  world->frame();
  // Events fall at 0.5 s and 1.5 s, and the next would come at 2.5 s, so 2.1 s gives two.
  play(2.1);  // the event sits halfway through each turn
  EXPECT_EQ(g->events, 2);
}

TEST_F(AnimatorTest, AReadOnlyFieldIsLeftAloneAndSaidSoOnce) {
  Animator* a = animated("Mover", AnimatorController::parse(R"({
    "defaultState": "rise",
    "clips": {"rise": {"tracks": [{"property": "Gauge.peak", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 5}]}]}},
    "states": [{"name": "rise", "clip": "rise"}]
  })"));
  auto* g = a->gameObject().addComponent<Gauge>();
  // The track is due in each of about 31 frames, yet the refusal is logged once and the field
  // keeps its 0.
  play(0.5);
  EXPECT_EQ(g->peak, 0);
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"Mover (Animator): Gauge.peak is read-only"});
}

TEST_F(AnimatorTest, StateTimeAndTriggersAreReadableFields) {
  Animator* door = animated("Door", shipped("door"));
  const ClassInfo& cls = door->classInfo();
  world->frame();
  door->setTrigger("closing");
  door->setTrigger("opening");
  EXPECT_EQ(*cls.field("triggers")->get(*door).as<std::string>(), "closing,opening");
  // One frame enters the clip and 30 more bring it to about half. Opening has been used by then,
  // while closing still waits for a state that accepts it.
  world->runFrames(31);
  EXPECT_EQ(*cls.field("state")->get(*door).as<std::string>(), "opening");
  EXPECT_NEAR(*cls.field("normalizedTime")->get(*door).as<double>(), 0.5, 0.02);
  EXPECT_EQ(*cls.field("triggers")->get(*door).as<std::string>(), "closing");
  // Writing the field switches state and applies the pose at once; no frame runs before the
  // checks.
  EXPECT_TRUE(cls.field("state")->set(*door, Value("open")));
  EXPECT_EQ(door->stateName(), "open");
  EXPECT_FLOAT_EQ(euler(door).y, -90);
}

TEST_F(AnimatorTest, ToolBarSlidesInAndOut) {
  GameObject* o = make("ToolBar");
  auto* rect = o->addComponent<RectLayout>();
  rect->anchoredPosition = Vec2(10, -80);
  auto* bar = o->addComponent<Animator>();
  bar->setController(shipped("toolbar"));
  world->frame();
  EXPECT_EQ(bar->stateName(), "hidden");
  bar->setTrigger("showtools");
  play(0.15);
  EXPECT_EQ(bar->stateName(), "showing");
  EXPECT_GT(rect->anchoredPosition.y, -80);
  EXPECT_LT(rect->anchoredPosition.y, 80);
  play(0.3);
  EXPECT_EQ(bar->stateName(), "shown");
  // An exact match, so the slide must change y from -80 to 80 and leave x at 10.
  EXPECT_EQ(rect->anchoredPosition, Vec2(10, 80));
  bar->setTrigger("hidetools");
  play(0.5);
  EXPECT_EQ(bar->stateName(), "hidden");
  EXPECT_EQ(rect->anchoredPosition, Vec2(10, -80));
}

TEST_F(AnimatorTest, ToolWorkingWigglesThenReturnsToIdleAtRest) {
  Animator* tool = animated("Roller", shipped("tool_working"));
  tool->transform().setLocalPosition(Vec3(0.3f, -0.2f, 0.5f));
  world->frame();
  tool->setTrigger("working");
  // Seven frames are enough to enter the clip and tilt the tool, but not to finish it.
  world->runFrames(7);
  EXPECT_EQ(tool->stateName(), "working");
  EXPECT_NE(euler(tool), Vec3(0));
  play(0.5);
  EXPECT_EQ(tool->stateName(), "idle");
  EXPECT_EQ(euler(tool), Vec3(0));
  // The wiggle must leave no drift behind, so the position is compared exactly with the one set
  // before the first frame.
  EXPECT_EQ(tool->transform().localPosition(), Vec3(0.3f, -0.2f, 0.5f));
}

// The same wrong trigger set twice gives one line, and the missing part, though looked for while
// the clip plays over several frames, also gives one.
TEST_F(AnimatorTest, MistakesGetOneLogLineEach) {
  Animator* door = animated("Door", shipped("door"));
  door->setTrigger("opne");
  door->setTrigger("opne");
  door->play("ajar");
  Animator* a = animated("Mover", AnimatorController::parse(kSlide));  // no "Arm" child
  a->setTrigger("go");
  world->runFrames(3);
  EXPECT_EQ(Log::captured(), (std::vector<std::string>{"Door (Animator): its controller has no trigger opne",
                                                       "Door (Animator): its controller has no state ajar",
                                                       "Mover (Animator): no part at path Arm"}));
}

TEST_F(AnimatorTest, WithoutAControllerNothingMoves) {
  GameObject* o = make("Plain");
  auto* a = o->addComponent<Animator>();
  a->setTrigger("opening");
  world->runFrames(5);
  EXPECT_EQ(a->stateName(), "");
  // With no controller there is no list of names to check against, so the trigger is simply kept.
  EXPECT_TRUE(a->isTriggerSet("opening"));
  EXPECT_EQ(o->transform().localPosition(), Vec3(0));
}

}  // namespace
}  // namespace renovo::test
