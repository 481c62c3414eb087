#pragma once
// The pad's pointer: a cursor the UI draws while the pad's pointer mode is on (Back turns it
// on and off). The left stick moves it fast, the d-pad slowly for the last few pixels; A
// presses and releases the UI under it as a mouse button would, and the right stick scrolls
// the list under it.
#include "platform/math.hpp"

namespace renovo::engine {

class InputSystem;

class GamepadPointer {
 public:
  // Presses of the pointer reach the UI under this id (the mouse is -1, fingers 0 and up).
  static constexpr int kPointerId = -2;
  // Screen heights a second at full deflection of the stick, and with the d-pad held.
  static constexpr float kStickSpeed = 0.9f;
  static constexpr float kDpadSpeed = 0.25f;
  // Notches of scrolling a second with the right stick pushed all the way.
  static constexpr float kScrollNotches = 8;

  // What the UI is to do with this frame's pad.
  struct Frame {
    bool press = false;
    bool release = false;
    float scrollNotches = 0;
  };
  // Reads this frame's pad: moves the pointer (kept on the screen) and says what A and the
  // right stick did. Turning the mode on puts the pointer in the middle of the screen.
  Frame step(const InputSystem& input, Vec2 screen, float unscaledDeltaTime);

  bool visible() const { return on_; }
  Vec2 position() const { return position_; }
  // Whether A is down on the UI (the pointer draws pressed).
  bool pressing() const { return pressing_; }

 private:
  bool on_ = false;
  bool pressing_ = false;
  Vec2 position_{0, 0};
};

}  // namespace renovo::engine
