#include "engine/ui/gamepad_pointer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input_system.hpp"

namespace renovo::engine {

GamepadPointer::Frame GamepadPointer::step(const InputSystem& input, Vec2 screen, float dt) {
  Frame f;
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  const bool on = input.padPointer();
  if (on && !on_) position_ = screen * 0.5f;
  if (!on) {
    // Leaving pointer mode with A held lets go where the pointer was.
    f.release = pressing_;
    pressing_ = false;
    on_ = false;
    return f;
  }
  on_ = true;

  Vec2 stick(input.padStick(0), input.padStick(1));
  if (glm::length(stick) > 1) stick = glm::normalize(stick);
  // Squared, so that a small push moves a little and a full one crosses the screen.
  stick *= glm::length(stick);
  Vec2 dpad(0, 0);
  if (input.padButton(PadButton::DpadRight)) dpad.x += 1;
  if (input.padButton(PadButton::DpadLeft)) dpad.x -= 1;
  if (input.padButton(PadButton::DpadUp)) dpad.y += 1;
  if (input.padButton(PadButton::DpadDown)) dpad.y -= 1;
  const float h = std::max(screen.y, 1.0f);
  position_ += (stick * kStickSpeed + dpad * kDpadSpeed) * h * dt;
  position_.x = std::clamp(position_.x, 0.0f, std::max(screen.x - 1, 0.0f));
  position_.y = std::clamp(position_.y, 0.0f, std::max(screen.y - 1, 0.0f));

  if (input.padButtonDown(PadButton::A) && !pressing_) {
    f.press = true;
    pressing_ = true;
  } else if (!input.padButton(PadButton::A) && pressing_) {
    f.release = true;
    pressing_ = false;
  }
  f.scrollNotches = input.padStick(3) * kScrollNotches * dt;
  return f;
}

}  // namespace renovo::engine
