/*
 * Feeds raw key, mouse, pad, touch and override events into a world's input system and checks what
 * the static Input calls report afterwards. Events are gathered between frames, and world->frame()
 * turns them into axis values, held states and one-frame down and up edges, so the tests set
 * input, run a frame and then read. Several devices can drive the same axis or button, with
 * overrides ahead of them all. The key name and SDL code tables are checked without any world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/input/input_system.hpp"
#include "platform/input.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

class InputTest : public WorldTest {
 protected:
  // The input system is looked up from the world, so the base set-up has to run first. The tests
  // use dt, the fixed frame step in seconds, to work out how far smoothing moves in a frame.
  void SetUp() override {
    WorldTest::SetUp();
    input = &engine::InputSystem::of(*world);
    dt = static_cast<float>(world->clock().step);
  }
  engine::InputSystem* input = nullptr;
  float dt = 0;
};

// The raw axis jumps to 1 or -1 in the first frame, while the smoothed one climbs by sensitivity *
// dt and, once released, falls by gravity * dt.
TEST_F(InputTest, KeysDriveTheMovementAxesRawAtOnceSmoothedOverTime) {
  struct Case {
    const char* axis;
    int key;
    float sign;
  };
  for (const Case& c : {Case{"Horizontal", D, 1}, Case{"Horizontal", LeftArrow, -1}, Case{"Vertical", W, 1},
                        Case{"Vertical", DownArrow, -1}}) {
    SCOPED_TRACE(c.key);
    input->setKey(c.key, true);
    world->frame();
    EXPECT_EQ(Input::getAxisRaw(c.axis), c.sign);
    EXPECT_NEAR(Input::getAxis(c.axis), c.sign * input->tuning.sensitivity * dt, 1e-5);
    // Thirty frames are enough to reach the end, and the exact comparison shows that the value
    // stops at 1 or -1 instead of overshooting. The same holds for the return to 0.
    world->runFrames(30);
    EXPECT_EQ(Input::getAxis(c.axis), c.sign);
    input->setKey(c.key, false);
    world->frame();
    EXPECT_EQ(Input::getAxisRaw(c.axis), 0);
    EXPECT_NEAR(Input::getAxis(c.axis), c.sign * (1 - input->tuning.gravity * dt), 1e-5);
    world->runFrames(30);
    EXPECT_EQ(Input::getAxis(c.axis), 0);
  }
}

TEST_F(InputTest, OppositeKeysCancelAndReversingStartsFromRest) {
  input->setKey(D, true);
  world->runFrames(10);
  // D and A add up to 1 - 1 = 0. Once D is released, the raw value is -1.
  input->setKey(A, true);
  world->frame();
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0);
  input->setKey(D, false);
  world->frame();
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), -1);
  // The smoothed value had built up to the right over ten frames. It does not wind down from there
  // but drops to 0 and takes its first step left, so one frame gives exactly -sensitivity * dt.
  EXPECT_NEAR(Input::getAxis("Horizontal"), -input->tuning.sensitivity * dt, 1e-5);
}

TEST_F(InputTest, GamepadAndTouchJoystickGiveTheirDeflectionUnsmoothed) {
  input->setGamepadAxis(0, 0.5f);
  input->setTouchAxis("Vertical", -0.75f);
  world->frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), -0.75f);
  input->setGamepadAxis(0, 0.1f);  // inside the dead zone
  world->frame();
  EXPECT_EQ(Input::getAxis("Horizontal"), 0);
}

// LeftShift can be held by the key itself, the touch run button or the left stick press, and all
// give the same held state and edges.
TEST_F(InputTest, ShiftKeyStateFromTheKeyboardOrTheRunButton) {
  world->frame();
  EXPECT_FALSE(Input::getKey(LeftShift));
  input->setKey(LeftShift, true);
  world->frame();
  EXPECT_TRUE(Input::getKey(304));
  EXPECT_TRUE(Input::getKeyDown(LeftShift));
  world->frame();
  EXPECT_TRUE(Input::getKey(LeftShift));
  EXPECT_FALSE(Input::getKeyDown(LeftShift));
  input->setKey(LeftShift, false);
  world->frame();
  EXPECT_FALSE(Input::getKey(LeftShift));
  EXPECT_TRUE(Input::getKeyUp(LeftShift));

  using Press = std::function<void(engine::InputSystem&, bool)>;
  const std::vector<std::pair<const char*, Press>> runs = {
      {"touch run", [](engine::InputSystem& i, bool d) { i.setTouchButton("Run", d); }},
      {"left stick press",
       [](engine::InputSystem& i, bool d) { i.setGamepadButton(static_cast<int>(engine::PadButton::LeftStick), d); }},
  };
  // The release is followed by a frame before the next source, so one source's held state cannot
  // hide the other's down edge.
  for (const auto& [name, press] : runs) {
    SCOPED_TRACE(name);
    press(*input, true);
    world->frame();
    EXPECT_TRUE(Input::getKey(LeftShift));
    EXPECT_TRUE(Input::getKeyDown(LeftShift));
    press(*input, false);
    world->frame();
    EXPECT_FALSE(Input::getKey(LeftShift));
    EXPECT_TRUE(Input::getKeyUp(LeftShift));
  }
}

TEST_F(InputTest, PadButtonsHaveOneFrameEdgesAndNamesThatRoundTrip) {
  const engine::PadButton x = engine::PadButton::X;
  input->setGamepadButton(static_cast<int>(x), true);
  world->frame();
  EXPECT_TRUE(input->padButton(x));
  EXPECT_TRUE(input->padButtonDown(x));
  // Reports a press or a release of any pad button in this frame, so it falls back to false while
  // the button is merely held.
  EXPECT_TRUE(input->padButtonChanged());
  world->frame();
  EXPECT_TRUE(input->padButton(x));
  EXPECT_FALSE(input->padButtonDown(x));
  EXPECT_FALSE(input->padButtonChanged());
  input->setGamepadButton(static_cast<int>(x), false);
  world->frame();
  EXPECT_TRUE(input->padButtonUp(x));
  EXPECT_FALSE(input->padButton(x));

  struct Name {
    const char* name;
    engine::PadButton button;
  };
  for (const Name& n : {Name{"A", engine::PadButton::A}, Name{"Back", engine::PadButton::Back},
                        Name{"RightShoulder", engine::PadButton::RightShoulder},
                        Name{"DpadRight", engine::PadButton::DpadRight}}) {
    // Starts as value 0, which is button A, so for the name "A" it is the return value that shows
    // the name was found.
    engine::PadButton b{};
    EXPECT_TRUE(engine::padButtonFromName(n.name, b)) << n.name;
    EXPECT_EQ(b, n.button) << n.name;
  }
  // Names are case-sensitive, and a failed lookup leaves the output as it was: still Y after both
  // tries.
  engine::PadButton b = engine::PadButton::Y;
  EXPECT_FALSE(engine::padButtonFromName("a", b));
  EXPECT_FALSE(engine::padButtonFromName("", b));
  EXPECT_EQ(b, engine::PadButton::Y);
}

// Back hands the left stick, the right stick and A to the pad pointer, and back again.
TEST_F(InputTest, BackTogglesThePadPointerWhichTakesTheSticksAndA) {
  // Two frames per tap, one down and one up, so the toggle sees a single press and the next tap
  // starts from a released button.
  auto tap = [&](engine::PadButton b) {
    input->setGamepadButton(static_cast<int>(b), true);
    world->frame();
    input->setGamepadButton(static_cast<int>(b), false);
    world->frame();
  };
  // The sticks stay deflected for the whole test, so any change in the axes below comes from the
  // pointer being switched on or off.
  input->setGamepadAxis(0, 0.5f);
  input->setGamepadAxis(2, 0.5f);
  world->frame();
  EXPECT_FALSE(input->padPointer());
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.5f * input->tuning.stickLook);

  tap(engine::PadButton::Back);
  EXPECT_TRUE(input->padPointer());
  EXPECT_EQ(Input::getAxis("Horizontal"), 0);
  EXPECT_EQ(Input::getAxis("Mouse X"), 0);
  EXPECT_FLOAT_EQ(input->padStick(0), 0.5f);  // still there for the pointer
  // Button 0 is A. With the pointer on, it no longer jumps but is still reported as a pad button.
  input->setGamepadButton(0, true);
  world->frame();
  EXPECT_FALSE(Input::getButton("Jump"));
  EXPECT_TRUE(input->padButtonDown(engine::PadButton::A));
  input->setGamepadButton(0, false);
  world->frame();
  // The keyboard still walks and jumps.
  input->setKey(Space, true);
  world->frame();
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  input->setKey(Space, false);

  tap(engine::PadButton::Back);
  EXPECT_FALSE(input->padPointer());
  // The stick was never touched again, so its old deflection drives the axis as soon as the
  // pointer is off.
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.5f);
}

// Every source goes through the same four frames: pressed, held, released, idle. The down edge
// belongs to the first and the up edge to the third.
TEST_F(InputTest, JumpEdgesLastExactlyOneFrameFromEverySource) {
  using Press = std::function<void(engine::InputSystem&, bool)>;
  std::vector<std::pair<const char*, Press>> sources = {
      {"space", [](engine::InputSystem& i, bool d) { i.setKey(Space, d); }},
      {"pad A", [](engine::InputSystem& i, bool d) { i.setGamepadButton(0, d); }},
      {"touch", [](engine::InputSystem& i, bool d) { i.setTouchButton("Jump", d); }},
      {"override", [](engine::InputSystem& i, bool d) { i.setOverride("Jump", d ? 1.0f : 0.0f); }},
  };
  for (auto& [name, press] : sources) {
    SCOPED_TRACE(name);
    press(*input, true);
    world->frame();
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    world->frame();
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    press(*input, false);
    world->frame();
    EXPECT_FALSE(Input::getButton("Jump"));
    EXPECT_TRUE(Input::getButtonUp("Jump"));
    world->frame();
    EXPECT_FALSE(Input::getButtonUp("Jump"));
    // Setting Jump to 0 is still an override and would hide the real devices, so none may remain
    // for a source listed after it.
    input->clearOverrides();
  }
}

// Both events arrive before a frame runs. The press must not be lost, so the first frame shows it
// down and the second shows it released.
TEST_F(InputTest, ATapBetweenTwoFramesStillCountsForOneFrame) {
  input->setKey(Space, true);
  input->setKey(Space, false);
  world->frame();
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  EXPECT_TRUE(Input::getKeyDown(Space));
  world->frame();
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  EXPECT_FALSE(Input::getButton("Jump"));
}

TEST_F(InputTest, MouseDeltaCountsForTheFrameThatFollowsOnly) {
  input->addMouseDelta(10, -4);
  input->addMouseDelta(5, 0);
  world->frame();
  const float s = input->tuning.mouseSensitivity;
  // Deltas within a frame add up, here 10 + 5 = 15, before being scaled. The frame after starts
  // again from 0.
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 15 * s);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse Y"), -4 * s);
  world->frame();
  EXPECT_EQ(Input::getAxis("Mouse X"), 0);
  EXPECT_EQ(Input::getAxis("Mouse Y"), 0);

  // Touch look is a movement like the mouse's, scaled the same way and used up in one frame. The
  // pad stick is a position, so it keeps turning the view while it is held.
  input->setTouchAxis("Mouse X", 20);
  input->setGamepadAxis(3, 1);
  world->frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 20 * s);
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), input->tuning.stickLook);
  world->frame();
  EXPECT_EQ(Input::getAxis("Mouse X"), 0);
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), input->tuning.stickLook);
}

TEST_F(InputTest, OverridesWinUntilCleared) {
  input->setKey(D, true);
  input->setOverride("Horizontal", -1);
  world->frame();
  EXPECT_EQ(Input::getAxis("Horizontal"), -1);
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), -1);
  // An override of 0 still wins over the held D key. Only clearing it lets the key through again,
  // without a new press.
  input->setOverride("Horizontal", 0);
  world->frame();
  EXPECT_EQ(Input::getAxis("Horizontal"), 0);
  input->clearOverride("Horizontal");
  world->frame();
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1);
}

// Four calls give three lines: the repeated axis name is logged once, while the same name asked
// for as a button gets a line of its own.
TEST_F(InputTest, UnknownNamesReadAsNothingWithOneLogLine) {
  world->frame();
  EXPECT_EQ(Input::getAxis("Horizonal"), 0);
  EXPECT_FALSE(Input::getButton("Horizonal"));
  EXPECT_EQ(Input::getAxis("Horizonal"), 0);
  input->setOverride("Crouch", 1);
  EXPECT_EQ(Log::captured(), (std::vector<std::string>{"Unknown input axis: Horizonal",
                                                        "Unknown input button: Horizonal",
                                                        "Unknown input axis or button: Crouch"}));
}

// A single digit names the key with that character, so "7" is '7', while "304" is read as a code.
// Letters are accepted in either case, and keyCodeName() gives back the upper-case form.
TEST(KeyNames, NamesLettersAndNumbersMapToKeyCodes) {
  struct Case {
    const char* name;
    int code;
  };
  for (const Case& c : {Case{"LeftShift", 304}, Case{"Space", 32}, Case{"W", 119}, Case{"w", 119},
                        Case{"UpArrow", 273}, Case{"Escape", 27}, Case{"304", 304}, Case{"7", '7'}}) {
    int code = -1;
    EXPECT_TRUE(keyCodeFromName(c.name, code)) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
  }
  int code = 0;
  EXPECT_FALSE(keyCodeFromName("Shiftt", code));
  EXPECT_FALSE(keyCodeFromName("", code));
  EXPECT_FALSE(keyCodeFromName("-3", code));
  EXPECT_EQ(keyCodeName(304), "LeftShift");
  EXPECT_EQ(keyCodeName('w'), "W");
}

// A plain TEST with no world set up: the static calls must answer with 0 and false instead of
// needing one.
TEST(InputWithoutWorld, ReadsAsNothing) {
  EXPECT_EQ(Input::getAxis("Horizontal"), 0);
  EXPECT_FALSE(Input::getKey(Space));
}

}  // namespace
}  // namespace renovo::test


#include "engine/input/sdl_keys.hpp"

namespace renovo::test {
namespace {

// SDL gives printable keys and Escape their character code and sets the 0x40000000 bit on the
// others. The last row is a key that the game has no code for, which must give -1.
TEST(SdlKeys, TheWindowsKeysMapToTheGamesCodes) {
  struct Case {
    int sdl;
    int code;
  };
  // SDL's own values (SDL_keycode.h), which its ABI keeps.
  for (const Case& c : {Case{'w', W}, Case{'a', A}, Case{' ', Space}, Case{0x400000E1, LeftShift},
                        Case{0x40000052, UpArrow}, Case{0x40000050, LeftArrow}, Case{27, Escape}, Case{'5', '5'},
                        Case{0x4000003C, F3}, Case{0x40000039, -1}})
    EXPECT_EQ(engine::keyCodeFromSdl(c.sdl), c.code) << c.sdl;
}

}  // namespace
}  // namespace renovo::test
