/*
 * Runs short play scripts and reads the result through the same Input calls the game uses. A
 * script's commands feed overrides, keys, pad and touch into the input state, and a frames command
 * lets them take effect. State carries over from one run() to the next within a test, so later
 * scripts build on what earlier ones left held. A bad line ends the run with a message naming the
 * script, the line and the reason.
 */
#include <gtest/gtest.h>

#include "app/script_fixture.hpp"
#include "platform/input.hpp"

namespace renovo::test {
namespace {

class InputCommands : public ScriptTest {};

// Shows that an override lasts beyond the script that set it, while the button edge it causes
// lasts one frame.
TEST_F(InputCommands, InputOverridesAxesAndButtonsUntilNone) {
  // The quotes keep "Mouse X" one argument despite its blank.
  auto r = run("input Horizontal 1\ninput \"Mouse X\" -2.5\ninput Jump 1\nframes 1\n");
  ASSERT_TRUE(r.passed()) << r.message;
  EXPECT_EQ(Input::getAxis("Horizontal"), 1);
  EXPECT_EQ(Input::getAxis("Mouse X"), -2.5f);
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  r = run("frames 1\n");
  EXPECT_EQ(Input::getAxis("Mouse X"), -2.5f);
  EXPECT_FALSE(Input::getButtonDown("Jump"));
  // Zero is still an override, not a release of it: the axis is held at 0, and Jump going from 1
  // to 0 gives the button-up edge.
  r = run("input Horizontal 0\ninput Jump 0\nframes 1\n");
  EXPECT_EQ(Input::getAxis("Horizontal"), 0);
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  // Only none hands the axis back to the devices, which is why the D key counts here.
  r = run("input Horizontal none\nkey D down\nframes 1\n");
  ASSERT_TRUE(r.passed()) << r.message;
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1);
}

TEST_F(InputCommands, KeyPressesAndReleasesByNameOrCode) {
  ASSERT_TRUE(run("key LeftShift down\nkey Space down\nframes 1\n").passed());
  EXPECT_TRUE(Input::getKey(LeftShift));
  EXPECT_TRUE(Input::getButton("Jump"));
  // 304 is the code of LeftShift, so a key pressed by name can be released by number. Letter names
  // work in lower case too.
  ASSERT_TRUE(run("key 304 up\nkey w down\nframes 1\n").passed());
  EXPECT_FALSE(Input::getKey(LeftShift));
  EXPECT_TRUE(Input::getKeyUp(LeftShift));
  EXPECT_TRUE(Input::getKey(W));
}

TEST_F(InputCommands, PadDrivesTheSticksTheButtonsAndThePointer) {
  auto r = run("pad axis 0 0.5\npad axis 3 -1\npad button LeftStick down\nframes 1\n");
  // Axis 0 walks, axis 3 looks up and down, and pressing the left stick reads as LeftShift.
  ASSERT_TRUE(r.passed()) << r.message;
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.5f);
  EXPECT_LT(Input::getAxis("Mouse Y"), 0);
  EXPECT_TRUE(Input::getKey(LeftShift));
  r = run("pad over none\n");
  EXPECT_EQ(r.message, "t.play:1: pad over none: the pad pointer is off (Back turns it on)");
  // Back is held for one frame and released for another, which toggles the pointer once; only then
  // is "pad over" accepted.
  r = run("pad button LeftStick up\npad button Back down\nframes 1\npad button Back up\nframes 1\npad over none\n");
  ASSERT_TRUE(r.passed()) << r.message;
  EXPECT_FALSE(Input::getKey(LeftShift));
  EXPECT_EQ(Input::getAxis("Horizontal"), 0);  // the stick moves the pointer now
}

TEST_F(InputCommands, TouchReachesTheOnScreenControlsWhereNoUiIs) {
  // 1280 x 720 headless: jump on the right edge, the joystick bottom left.
  auto r = run("touch down 1 1170 340\ntouch down 2 170 170\ntouch move 2 280 170\nframes 1\n");
  ASSERT_TRUE(r.passed()) << r.message;
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  // Finger 2 went down at x 170 and was dragged to 280, and those 110 pixels give full deflection.
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1);
  r = run("touch up 1 1170 340\ntouch up 2 280 170\nframes 1\n");
  ASSERT_TRUE(r.passed()) << r.message;
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  EXPECT_EQ(Input::getAxis("Horizontal"), 0);
}

// The whole message is compared, so the wording, the echoed command and the lists of valid names
// are fixed here. The scripts are one line long, hence the 1 in each prefix.
TEST_F(InputCommands, BadArgumentsFailTheLineWithAReason) {
  struct Case {
    const char* script;
    const char* failure;
  };
  for (const Case& c : {
           Case{"input Crouch 1\n",
                "t.play:1: input Crouch 1: \"Crouch\" is not an input axis or button (Horizontal, Vertical, \"Mouse X\", "
                "\"Mouse Y\", Jump)"},
           Case{"input Horizontal fast\n", "t.play:1: input Horizontal fast: \"fast\" is not a number or none"},
           Case{"input Horizontal\n",
                "t.play:1: input Horizontal: wants NAME VALUE|none (got 1 argument; quote an argument that holds blanks)"},
           Case{"key Shiftt down\n", "t.play:1: key Shiftt down: \"Shiftt\" is not a key name or key code"},
           Case{"key W pressed\n", "t.play:1: key W pressed: \"pressed\" is neither down nor up"},
           Case{"pad button Z down\n",
                "t.play:1: pad button Z down: \"Z\" is not a pad button (A B X Y Back Guide Start LeftStick RightStick "
                "LeftShoulder RightShoulder DpadUp DpadDown DpadLeft DpadRight)"},
           Case{"pad button A held\n", "t.play:1: pad button A held: \"held\" is neither down nor up"},
           Case{"pad axis 4 0\n", "t.play:1: pad axis 4 0: \"4\" is not a pad axis (0 to 3)"},
           Case{"pad axis 1 1.5\n", "t.play:1: pad axis 1 1.5: \"1.5\" is not a number from -1 to 1"},
           Case{"touch tap 1 2 3\n", "t.play:1: touch tap 1 2 3: \"tap\" is not down, move or up"},
           Case{"touch down -1 2 3\n", "t.play:1: touch down -1 2 3: \"-1\" is not a finger number from 0 to 1000"},
           Case{"touch down 1 x 3\n", "t.play:1: touch down 1 x 3: \"x 3\" is not a point in pixels"},
           Case{"pad shake 1\n", "t.play:1: pad shake 1: \"shake\" is not button, axis or over"},
       }) {
    auto r = run(c.script);
    EXPECT_FALSE(r.passed()) << c.script;
    EXPECT_EQ(r.message, c.failure);
  }
}

}  // namespace
}  // namespace renovo::test
