#pragma once
// The world's input: the window loop (or a script, or a test) feeds raw events between
// frames; the Input stage turns them into this frame's axes, buttons, keys and edges.
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace renovo::engine {

struct InputTuning {
  float sensitivity = 3;      // keyboard axes: units per second toward a pressed direction
  float gravity = 3;          // units per second back to 0 once released
  float dead = 0.001f;        // smaller smoothed values read as 0
  float stickDead = 0.19f;    // gamepad stick values inside this read as 0
  float mouseSensitivity = 0.1f;  // look axes per pixel of mouse or look-pad motion
  float stickLook = 1;        // look axes per unit of right-stick deflection, each frame
};

// The pad's buttons, numbered as SDL's game controllers number them.
enum class PadButton : int {
  A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
};
// "A", "LeftShoulder", "DpadUp", ...: false when unknown.
bool padButtonFromName(const std::string& name, PadButton& button);

class InputSystem : public System<InputSystem> {
 public:
  explicit InputSystem(World& world);

  // ---- feed: takes effect at the next Input stage ----
  void setKey(int keyCode, bool down);
  // Pixels of motion; adds up until the next frame consumes it.
  void addMouseDelta(float dx, float dy);
  // 0 left x, 1 left y (up is +), 2 right x, 3 right y; values in -1..1.
  void setGamepadAxis(int axis, float value);
  // A PadButton's number. The left stick's press runs (as left Shift does); Back turns the
  // pad pointer on and off.
  void setGamepadButton(int button, bool down);
  // On-screen controls. "Horizontal"/"Vertical" hold the joystick's deflection; "Mouse X"/
  // "Mouse Y" are look-pad motion in pixels, adding up until the next frame consumes it.
  void setTouchAxis(const std::string& name, float value);
  // "Jump" is the jump button; "Run" (or "LeftShift") holds the left Shift key.
  void setTouchButton(const std::string& name, bool down);
  // Forces a named axis (or button: non-zero is held) to a value until cleared.
  void setOverride(const std::string& name, float value);
  void clearOverride(const std::string& name);
  void clearOverrides();
  // Lets go of every key, button, stick and touch control (the window lost focus).
  void releaseAll();

  // ---- this frame's state ----
  float axis(const std::string& name) const;
  float axisRaw(const std::string& name) const;
  bool button(const std::string& name) const;
  bool buttonDown(const std::string& name) const;
  bool buttonUp(const std::string& name) const;
  bool key(int keyCode) const;
  bool keyDown(int keyCode) const;
  bool keyUp(int keyCode) const;
  // True when any key went down or up this frame.
  bool keyChanged() const { return keyChanged_; }

  // ---- the pad, as the UI reads it ----
  bool padButton(PadButton b) const;
  bool padButtonDown(PadButton b) const;
  bool padButtonUp(PadButton b) const;
  // True when any pad button went down or up this frame.
  bool padButtonChanged() const { return padChanged_; }
  // A stick axis (0..3 as setGamepadAxis) with the dead zone applied.
  float padStick(int axis) const { return stick(axis); }
  // While the pad pointer is on, the left stick, the d-pad and A are the pointer's: they
  // neither walk nor jump, and the right stick scrolls rather than looks.
  bool padPointer() const { return padPointer_; }
  void setPadPointer(bool on) { padPointer_ = on; }

  static bool isAxisName(const std::string& name);
  static bool isButtonName(const std::string& name);

  InputTuning tuning;

  // Computes this frame from what was fed; the Input stage calls it.
  void step(float unscaledDeltaTime);
  // Runs after every step, with this frame's state in place (the pad's pointer reads it).
  void addStepListener(std::function<void()> listener) { stepListeners_.push_back(std::move(listener)); }

 private:
  // A control pressed and released between two frames still counts as held for one.
  struct Latch {
    bool down = false;
    bool pressedSinceStep = false;
    void set(bool on) {
      if (on && !down) pressedSinceStep = true;
      down = on;
    }
    bool take() {
      bool held = down || pressedSinceStep;
      pressedSinceStep = false;
      return held;
    }
  };
  struct Edges {
    bool held = false, pressed = false, released = false;
    void next(bool now) {
      pressed = now && !held;
      released = !now && held;
      held = now;
    }
  };
  struct AxisState {
    float smoothed = 0;  // keyboard part
    float value = 0;
    float raw = 0;
  };

  float keyDirection(int positiveA, int positiveB, int negativeA, int negativeB) const;
  float stick(int axis) const;
  void stepMoveAxis(AxisState& a, const std::string& name, float keys, float analog, float dt);
  void unknownName(const std::string& what, const std::string& name) const;

  std::map<int, Latch> keyFeed_;
  std::map<int, Latch> gamepadButtons_;
  std::map<std::string, Latch> touchButtons_;
  std::map<std::string, float> touchAxes_;
  std::map<std::string, float> overrides_;
  std::array<float, 4> gamepadAxes_{};
  float mouseDx_ = 0, mouseDy_ = 0;
  float lookPadDx_ = 0, lookPadDy_ = 0;

  std::map<int, Edges> padEdges_;
  bool padChanged_ = false;
  bool padPointer_ = false;
  std::map<int, bool> keysThisFrame_;
  std::map<int, Edges> keyEdges_;
  bool keyChanged_ = false;
  Edges jump_;
  AxisState horizontal_, vertical_, mouseX_, mouseY_;
  mutable std::set<std::string> reported_;
  std::vector<std::function<void()>> stepListeners_;
};

}  // namespace renovo::engine
