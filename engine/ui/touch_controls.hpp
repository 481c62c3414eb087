#pragma once
// The on-screen controls of a touch screen: a joystick (bottom left) for "Horizontal" and
// "Vertical", a look pad (the rest of the right half) for "Mouse X"/"Mouse Y", and the
// jump and run buttons (on the right edge, jump below run). They show once a finger has touched the screen.
#include <map>

#include "platform/math.hpp"
#include "platform/ui.hpp"

namespace renovo::engine {

class World;

class TouchControls {
 public:
  enum class Part { None, Joystick, LookPad, Jump, Run };

  // Where each part sits on a screen of that size, in pixels from the bottom left.
  struct Layout {
    Vec2 joystickCentre;
    float joystickRadius;
    Vec2 jumpCentre;
    float jumpRadius;
    Vec2 runCentre;
    float runRadius;
  };
  static Layout layoutFor(Vec2 screen);
  static Part partAt(Vec2 screen, Vec2 point);

  // A finger that hit no UI. True when a control took it.
  bool fingerDown(World& world, int finger, Vec2 point);
  void fingerMove(World& world, int finger, Vec2 point);
  void fingerUp(World& world, int finger);
  bool owns(int finger) const { return fingers_.count(finger) != 0; }

  bool visible() const { return seen_; }
  void setVisible(bool on) { seen_ = on; }
  // The joystick's knob offset from its centre, in shares of its radius.
  Vec2 knob() const { return knob_; }
  bool jumpHeld() const;
  bool runHeld() const;

 private:
  struct Finger {
    Part part;
    Vec2 last;
  };
  void feedStick(World& world, Vec2 point);
  std::map<int, Finger> fingers_;
  Vec2 knob_{0, 0};
  bool seen_ = false;
};

}  // namespace renovo::engine
