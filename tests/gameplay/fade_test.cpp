/*
 * Runs the two fading components in an otherwise plain world and checks the alpha they write, the
 * lines they log and which material they write to. A test sets the starting alpha on a material
 * shared by two renderers, attaches a fader aimed at the first, and lets the first frame start it.
 * Game time is then advanced to points between two steps, where the alpha must have settled. The
 * log and the time scale are global, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "gameplay/alpha_steps.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/put_it_off.hpp"
#include "gameplay/put_it_on.hpp"
#include "platform/log.hpp"
#include "platform/rendering.hpp"
#include "platform/time.hpp"

namespace renovo::test {
namespace {

using gameplay::Put_it_Off;
using gameplay::Put_it_On;

// A colour channel as a float and the 8-bit value it must become.
struct Conversion {
  float channel;
  int byte;
};

class AlphaConversion : public ::testing::TestWithParam<Conversion> {};

// The same input goes into red and alpha, so both must follow one rule. Values outside 0 to 1 are
// clamped before scaling: -0.5 gives 0 and 7 gives 255.
TEST_P(AlphaConversion, ClampsScalesAndRoundsHalvesToEven) {
  const Color c(GetParam().channel, 0, 1, GetParam().channel);
  EXPECT_EQ(gameplay::toRgba32(c).a, GetParam().byte);
  EXPECT_EQ(gameplay::toRgba32(c).r, GetParam().byte);
}

// 0.5 * 255 = 127.5 and 2.5 / 255 * 255 = 2.5 are halves: they go to the even neighbour.
INSTANTIATE_TEST_SUITE_P(Channels, AlphaConversion,
                         ::testing::Values(Conversion{0, 0}, Conversion{1, 255}, Conversion{-0.5f, 0},
                                           Conversion{7, 255}, Conversion{0.5f, 128}, Conversion{2.5f / 255, 2},
                                           Conversion{3.5f / 255, 4}, Conversion{0.2f, 51}, Conversion{0.9f, 230}));

class Fade : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered before the world is made, so the gameplay classes are known to it from the start.
    gameplay::registerGameplayClasses();
    Log::setCaptureEnabled(true);
    Log::clearCapture();
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/content");
    world->newEmptyScene("fades");
    // One material on two renderers: the neighbour shows whether a fade wrote to the shared
    // material or to a copy.
    shared = std::make_shared<Material>(Shader::find("Standard"));
    shared->setName("dust");
    item = world->createObject("Dust", *world->activeScene());
    item->addComponent<MeshRenderer>()->setSharedMaterial(shared);
    neighbour = world->createObject("Other dust", *world->activeScene());
    neighbour->addComponent<MeshRenderer>()->setSharedMaterial(shared);
  }
  void TearDown() override {
    // One test sets the scale to 0. Left that way, the fades of later tests would not advance.
    Time::setTimeScale(1);
    world.reset();
  }
  // Writes to the shared material, so it must come before the fade starts; afterwards the item has
  // its own copy. Red, green and blue are exact in 8 bits: 51, 102 and 153.
  void startAlpha(float a) { shared->setColor("_Color", Color(0.2f, 0.4f, 0.6f, a)); }
  template <class Fader>
  Fader* fader(int step, float time, float delay = 0) {
    // The fields are filled in after the component is added, which works because the fade reads
    // them only when it starts on the next frame.
    auto* f = world->createObject("Fader", *world->activeScene())->template addComponent<Fader>();
    f->item = item;
    // The step must lie between 0 and 255, as the cast would wrap other values.
    f->_alpha = static_cast<std::uint8_t>(step);
    f->time = time;
    f->delayToStart = delay;
    return f;
  }
  // Reads through the item's renderer, so it follows the item to its own copy once the fade has
  // made one.
  int alpha() { return gameplay::toRgba32(item->getComponent<MeshRenderer>()->sharedMaterial()->color()).a; }
  void runTo(double gameTime) {
    while (world->clock().gameTime < gameTime - 1e-9) world->frame();
  }
  std::vector<std::string> lines() { return Log::captured(); }

  std::unique_ptr<engine::World> world;
  std::shared_ptr<Material> shared;
  GameObject* item = nullptr;
  GameObject* neighbour = nullptr;
};

// The first step is written at the start, not one interval later: 0 becomes 100 at once, then 200,
// and 200 + 100 stops at 255.
TEST_F(Fade, FadingInStepsAtHalfSecondsOnTheItemsOwnMaterialAndEndsAtTheTop) {
  startAlpha(0);
  fader<Put_it_On>(100, 0.5f);
  world->frame();  // first frame: the fade starts
  const double t0 = world->clock().gameTime;
  EXPECT_EQ(alpha(), 100);
  // Halfway between two steps, so a frame of difference in timing cannot change the result.
  runTo(t0 + 0.25);
  EXPECT_EQ(alpha(), 100);
  runTo(t0 + 0.75);
  EXPECT_EQ(alpha(), 200);
  runTo(t0 + 1.25);
  EXPECT_EQ(alpha(), 255);
  runTo(t0 + 5);
  // Each line holds the alpha read before a step. There is none for 255, so the fade has ended and
  // did not just keep writing the top value.
  EXPECT_EQ(lines(), (std::vector<std::string>{"temp.a==0", "temp.a==100", "temp.a==200"}));
  // Only the faded item's copy changed; red, green and blue kept in 8-bit precision.
  EXPECT_EQ(shared->color().a, 0);
  const Color own = item->getComponent<MeshRenderer>()->sharedMaterial()->color();
  EXPECT_EQ(gameplay::toRgba32(own), (gameplay::Rgba32{51, 102, 153, 255}));
  EXPECT_EQ(neighbour->getComponent<MeshRenderer>()->sharedMaterial(), shared);
}

// The mirror case: 255, 155, 55, and then 55 - 100 stops at 0 where 8-bit arithmetic would wrap
// round to 211.
TEST_F(Fade, FadingOutStepsDownToZero) {
  startAlpha(1);
  fader<Put_it_Off>(100, 0.5f);
  world->frame();
  const double t0 = world->clock().gameTime;
  EXPECT_EQ(alpha(), 155);
  runTo(t0 + 0.75);
  EXPECT_EQ(alpha(), 55);
  runTo(t0 + 1.25);
  EXPECT_EQ(alpha(), 0);
  runTo(t0 + 5);
  EXPECT_EQ(lines(), (std::vector<std::string>{"temp.a==255", "temp.a==155", "temp.a==55"}));
}

struct AtBound {
  const char* name;
  bool fadeIn;
  float alpha;
};

class FadeAtBound : public Fade, public ::testing::WithParamInterface<AtBound> {};

// The bound is tested before the first write, so an item that is already there causes no step, no
// line and no copy.
TEST_P(FadeAtBound, AnItemAlreadyAtTheBoundIsNotChangedAndNothingIsLogged) {
  startAlpha(GetParam().alpha);
  if (GetParam().fadeIn) fader<Put_it_On>(50, 0.1f);
  else fader<Put_it_Off>(50, 0.1f);
  // Two seconds leave room for many intervals of 0.1, so a late step would be seen too.
  runTo(2);
  EXPECT_TRUE(lines().empty());
  // Not even given its own copy: nothing was written.
  EXPECT_EQ(item->getComponent<MeshRenderer>()->sharedMaterial()->color().a, GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(Fades, FadeAtBound,
                         ::testing::Values(AtBound{"InAtTop", true, 1}, AtBound{"OutAtZero", false, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// Steps fall at 0, 0.5, 1, 1.5 and 2 seconds, which makes five lines by 2.25. The bound is never
// reached, so only stopping the fader would end it.
TEST_F(Fade, AZeroStepNeverEndsAndRewritesTheSameColourEveryInterval) {
  startAlpha(0.2f);
  fader<Put_it_On>(0, 0.5f);
  world->frame();
  const double t0 = world->clock().gameTime;
  runTo(t0 + 2.25);
  EXPECT_EQ(lines(), std::vector<std::string>(5, "temp.a==51"));
  EXPECT_EQ(alpha(), 51);
}

TEST_F(Fade, AZeroIntervalTakesOneStepPerFrame) {
  startAlpha(0);
  fader<Put_it_On>(10, 0);
  // The starting frame takes the first step, and the loop then counts exactly one more for each
  // frame.
  world->frame();
  for (int frame = 0; frame < 5; ++frame) {
    const int before = alpha();
    const std::size_t logged = lines().size();
    world->frame();
    EXPECT_EQ(alpha(), before + 10);
    EXPECT_EQ(lines().size(), logged + 1);
  }
}

// The delay of 1 second is measured in game time: nothing is written at 0.9, and the first step is
// there at 1.1.
TEST_F(Fade, TheStartDelayAndTheStepsStandStillAtTimeScaleZero) {
  startAlpha(0);
  fader<Put_it_On>(100, 0.5f, 1);
  runTo(0.9);
  EXPECT_EQ(alpha(), 0);
  runTo(1.1);
  EXPECT_EQ(alpha(), 100);
  Time::setTimeScale(0);
  // Counts frames in place of calling runTo, which waits for the game clock to advance.
  for (int i = 0; i < 300; ++i) world->frame();
  EXPECT_EQ(alpha(), 100);
}

// A second start does not restart or replace the first; it reads the colour as it stands, 100, and
// takes its own first step.
TEST_F(Fade, ASecondStartRunsBesideTheFirstEachFromTheColourItRead) {
  startAlpha(0);
  auto* f = fader<Put_it_On>(100, 0.5f);
  world->frame();
  EXPECT_EQ(alpha(), 100);
  f->StartApplying();  // reads 100 and writes 200 at once
  EXPECT_EQ(alpha(), 200);
  EXPECT_EQ(lines(), (std::vector<std::string>{"temp.a==0", "temp.a==100"}));
}

TEST_F(Fade, SwitchingTheFaderOffStopsItsFade) {
  startAlpha(0);
  auto* f = fader<Put_it_On>(100, 0.5f);
  world->frame();
  // The first step stays written, but the ones due from half a second on never come.
  f->gameObject().setActive(false);
  runTo(3);
  EXPECT_EQ(alpha(), 100);
}

TEST_F(Fade, WithoutAnItemOrARendererNothingIsWrittenAndOneLineSaysWhy) {
  startAlpha(0);
  auto* f = fader<Put_it_On>(100, 0.5f);
  // Replaces the target by an object without a renderer, before the first frame starts the fade.
  f->item = world->createObject("Bare", *world->activeScene());
  world->frame();
  // This is the second start after the one in the frame, yet the log below holds a single line.
  f->StartApplying();
  EXPECT_EQ(lines(), std::vector<std::string>{"Put_it_On.StartApplying: item has no mesh renderer with a material"});
  EXPECT_EQ(alpha(), 0);
}

}  // namespace
}  // namespace renovo::test
