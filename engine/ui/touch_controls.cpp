#include "engine/ui/touch_controls.hpp"

#include <algorithm>

#include "engine/input/input_system.hpp"
#include "engine/core/screen.hpp"

namespace renovo::engine {

namespace {
Vec2 screenOf(World& w) {
  auto& s = ScreenState::of(w);
  return {static_cast<float>(s.width), static_cast<float>(s.height)};
}
// The feed runs inside the Input stage, where no system may be made: the window made it.
struct Feed {
  InputSystem* input;
  explicit Feed(World& w) : input(InputSystem::find(&w)) {}
  void axis(const char* n, float v) const {
    if (input) input->setTouchAxis(n, v);
  }
  void button(const char* n, bool down) const {
    if (input) input->setTouchButton(n, down);
  }
};
}  // namespace

TouchControls::Layout TouchControls::layoutFor(Vec2 screen) {
  const float s = std::max(screen.y, 1.0f) / 720.0f;
  // Jump and run stand in the right edge's free band, above the game's Hold, Use and turn
  // buttons and below Save; the band holds from 16:9 to a phone's 20:9 held sideways.
  return {{170 * s, 170 * s}, 110 * s, {screen.x - 110 * s, 340 * s}, 55 * s, {screen.x - 110 * s, 480 * s}, 48 * s};
}

TouchControls::Part TouchControls::partAt(Vec2 screen, Vec2 p) {
  const Layout l = layoutFor(screen);
  if (glm::length(p - l.jumpCentre) <= l.jumpRadius) return Part::Jump;
  if (glm::length(p - l.runCentre) <= l.runRadius) return Part::Run;
  // The stick takes any touch in the lower left, so a thumb need not land on it exactly.
  if (p.x < screen.x * 0.4f && p.y < screen.y * 0.6f) return Part::Joystick;
  if (p.x >= screen.x * 0.5f) return Part::LookPad;
  return Part::None;
}

bool TouchControls::fingerDown(World& world, int finger, Vec2 p) {
  seen_ = true;
  const Part part = partAt(screenOf(world), p);
  if (part == Part::None) return false;
  fingers_[finger] = {part, p};
  const Feed input(world);
  switch (part) {
    case Part::Joystick: feedStick(world, p); break;
    case Part::Jump: input.button("Jump", true); break;
    case Part::Run: input.button("Run", true); break;
    default: break;
  }
  return true;
}

void TouchControls::feedStick(World& world, Vec2 p) {
  const Layout l = layoutFor(screenOf(world));
  Vec2 d = (p - l.joystickCentre) / l.joystickRadius;
  if (glm::length(d) > 1) d = glm::normalize(d);
  knob_ = d;
  const Feed input(world);
  input.axis("Horizontal", d.x);
  input.axis("Vertical", d.y);
}

void TouchControls::fingerMove(World& world, int finger, Vec2 p) {
  auto it = fingers_.find(finger);
  if (it == fingers_.end()) return;
  if (it->second.part == Part::Joystick) {
    feedStick(world, p);
  } else if (it->second.part == Part::LookPad) {
    const Vec2 d = p - it->second.last;
    const Feed input(world);
    input.axis("Mouse X", d.x);
    input.axis("Mouse Y", d.y);
  }
  it->second.last = p;
}

void TouchControls::fingerUp(World& world, int finger) {
  auto it = fingers_.find(finger);
  if (it == fingers_.end()) return;
  const Part part = it->second.part;
  fingers_.erase(it);
  const Feed input(world);
  if (part == Part::Joystick) {
    knob_ = {0, 0};
    input.axis("Horizontal", 0);
    input.axis("Vertical", 0);
  } else if (part == Part::Jump) {
    input.button("Jump", false);
  } else if (part == Part::Run) {
    input.button("Run", false);
  }
}

bool TouchControls::jumpHeld() const {
  for (auto& [id, f] : fingers_)
    if (f.part == Part::Jump) return true;
  return false;
}

bool TouchControls::runHeld() const {
  for (auto& [id, f] : fingers_)
    if (f.part == Part::Run) return true;
  return false;
}

}  // namespace renovo::engine
