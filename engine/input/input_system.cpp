/*
 * Gathers raw device events between frames and turns them, once per step(), into a snapshot that
 * the read methods look up. What the feed methods store does not show in axis(), key() or button()
 * before the next step(). Order inside step() matters: the pad goes first because it can switch
 * the pointer mode and hold Shift, then the keys, then jump and the axes, which depend on both. An
 * override replaces whatever the devices gave.
 */
#include "engine/input/input_system.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/input.hpp"
#include "platform/log.hpp"

namespace renovo::engine {

namespace {
const std::string kHorizontal = "Horizontal";
const std::string kVertical = "Vertical";
const std::string kMouseX = "Mouse X";
const std::string kMouseY = "Mouse Y";
const std::string kJump = "Jump";

// Stops exactly on the target: 0.98 toward 1 by 0.06 gives 1. The step must not be negative.
float moveToward(float from, float to, float step) {
  if (from < to) return std::min(from + step, to);
  return std::max(from - step, to);
}
// Compares magnitudes but keeps the sign, so 0.3 against -0.5 gives -0.5; a tie keeps a.
float larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
float sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
}  // namespace

InputSystem::InputSystem(World& world) {
  World* w = &world;
  // The hook holds plain pointers, so this system and the world must both exist whenever the Input
  // stage runs.
  world.addStageHook(Stage::Input, [this, w] { step(w->clock().unscaledDeltaTime); });
}

bool InputSystem::isAxisName(const std::string& name) {
  return name == kHorizontal || name == kVertical || name == kMouseX || name == kMouseY;
}
bool InputSystem::isButtonName(const std::string& name) { return name == kJump; }

void InputSystem::unknownName(const std::string& what, const std::string& name) const {
  // The insert succeeds once per pair, so a bad name read each frame is logged a single time.
  if (reported_.insert(what + "/" + name).second) log("Unknown input " + what + ": " + name);
}

// ---- feed ----

void InputSystem::setKey(int keyCode, bool down) { keyFeed_[keyCode].set(down); }

void InputSystem::addMouseDelta(float dx, float dy) {
  // One NaN or infinity would spoil the running sum, so the whole sample is dropped.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  mouseDx_ += dx;
  mouseDy_ += dy;
}

void InputSystem::setGamepadAxis(int axis, float value) {
  if (axis < 0 || axis >= static_cast<int>(gamepadAxes_.size())) {
    unknownName("gamepad axis", std::to_string(axis));
    return;
  }
  gamepadAxes_[static_cast<std::size_t>(axis)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void InputSystem::setGamepadButton(int button, bool down) { gamepadButtons_[button].set(down); }

void InputSystem::setTouchAxis(const std::string& name, float value) {
  if (!isAxisName(name)) {
    unknownName("touch axis", name);
    return;
  }
  if (!std::isfinite(value)) value = 0;
  // Look-pad motion adds up, while the joystick axes keep just their latest deflection.
  if (name == kMouseX) lookPadDx_ += value;
  else if (name == kMouseY) lookPadDy_ += value;
  else touchAxes_[name] = std::clamp(value, -1.0f, 1.0f);
}

void InputSystem::setTouchButton(const std::string& name, bool down) {
  if (name != kJump && name != "Run" && name != "LeftShift") {
    unknownName("touch button", name);
    return;
  }
  // Both names share one latch, so releasing either lets go of the run.
  touchButtons_[name == "LeftShift" ? "Run" : name].set(down);
}

void InputSystem::setOverride(const std::string& name, float value) {
  if (!isAxisName(name) && !isButtonName(name)) {
    unknownName("axis or button", name);
    return;
  }
  overrides_[name] = std::isfinite(value) ? value : 0.0f;
}

void InputSystem::clearOverride(const std::string& name) { overrides_.erase(name); }
void InputSystem::clearOverrides() { overrides_.clear(); }

// Overrides and motion already summed are kept. A press that no step has consumed yet still counts
// as held for one step.
void InputSystem::releaseAll() {
  for (auto& [code, latch] : keyFeed_) latch.set(false);
  for (auto& [code, latch] : gamepadButtons_) latch.set(false);
  for (auto& [name, latch] : touchButtons_) latch.set(false);
  touchAxes_.clear();
  gamepadAxes_.fill(0);
}

// ---- the frame ----

float InputSystem::stick(int axis) const {
  float v = gamepadAxes_[static_cast<std::size_t>(axis)];
  // Values past the dead zone are not rescaled: with 0.19, a deflection of 0.18 gives 0 and 0.2
  // stays 0.2.
  return std::fabs(v) < tuning.stickDead ? 0.0f : v;
}

// Reads this frame's keys, so keysThisFrame_ must be filled first. Opposite directions cancel to
// 0, which stepMoveAxis treats as released.
float InputSystem::keyDirection(int positiveA, int positiveB, int negativeA, int negativeB) const {
  float d = 0;
  if (key(positiveA) || key(positiveB)) d += 1;
  if (key(negativeA) || key(negativeB)) d -= 1;
  return d;
}

void InputSystem::stepMoveAxis(AxisState& a, const std::string& name, float keys, float analog, float dt) {
  if (auto it = overrides_.find(name); it != overrides_.end()) {
    a.value = a.raw = it->second;
    // The ramp resumes from this clamped copy once the override is cleared: an override of 5 reads
    // as 5 but leaves 1 to fall back from.
    a.smoothed = std::clamp(it->second, -1.0f, 1.0f);
    return;
  }
  if (keys != 0) {
    // Pressing the other way starts from rest rather than crossing through the middle.
    if (a.smoothed != 0 && sign(a.smoothed) != keys) a.smoothed = 0;
    // With sensitivity 3 and dt 0.02 the step is 0.06, so a held key takes about a third of a
    // second to reach 1; reversing at 0.5 gives -0.06 at once.
    a.smoothed = moveToward(a.smoothed, keys, tuning.sensitivity * dt);
  } else {
    a.smoothed = moveToward(a.smoothed, 0, tuning.gravity * dt);
  }
  if (std::fabs(a.smoothed) < tuning.dead) a.smoothed = 0;
  // Analog input skips the ramp, and the stronger source wins rather than the two adding up past
  // 1.
  a.value = larger(a.smoothed, analog);
  a.raw = larger(keys, analog);
}

void InputSystem::step(float dt) {
  // A zero dt freezes the keyboard ramps, while edges and look motion are still worked out.
  if (!std::isfinite(dt) || dt < 0) dt = 0;

  std::map<int, bool> pad;
  for (auto& [b, latch] : gamepadButtons_) pad[b] = latch.take();
  padChanged_ = false;
  // Gives newly seen buttons an entry, so the loop below catches their first press.
  for (auto& [b, held] : pad) padEdges_[b];
  for (auto& [b, edges] : padEdges_) {
    edges.next(pad[b]);
    padChanged_ = padChanged_ || edges.pressed || edges.released;
  }
  // Toggled before jump and the sticks are read, so the new mode already governs this frame.
  if (padButtonDown(PadButton::Back)) padPointer_ = !padPointer_;

  keysThisFrame_.clear();
  for (auto& [code, latch] : keyFeed_) keysThisFrame_[code] = latch.take();
  bool run = touchButtons_["Run"].take() || pad[static_cast<int>(PadButton::LeftStick)];
  // Set before the edges are computed, so a run control gives LeftShift its keyDown and keyUp too.
  if (run) keysThisFrame_[LeftShift] = true;
  for (auto& [code, held] : keysThisFrame_) keyEdges_[code];
  keyChanged_ = false;
  for (auto& [code, edges] : keyEdges_) {
    // A code can be missing here, such as LeftShift once the run control is let go; missing counts
    // as up and yields the release edge.
    auto it = keysThisFrame_.find(code);
    edges.next(it != keysThisFrame_.end() && it->second);
    keyChanged_ = keyChanged_ || edges.pressed || edges.released;
  }

  bool jump = key(Space) || (!padPointer_ && pad[static_cast<int>(PadButton::A)]) || touchButtons_[kJump].take();
  // An override of 0 keeps jump up even while Space is held.
  if (auto it = overrides_.find(kJump); it != overrides_.end()) jump = it->second != 0;
  jump_.next(jump);

  auto touch = [&](const std::string& n) {
    auto it = touchAxes_.find(n);
    return it == touchAxes_.end() ? 0.0f : it->second;
  };
  auto walkStick = [&](int axis) { return padPointer_ ? 0.0f : stick(axis); };
  stepMoveAxis(horizontal_, kHorizontal, keyDirection(D, RightArrow, A, LeftArrow),
               larger(walkStick(0), touch(kHorizontal)), dt);
  stepMoveAxis(vertical_, kVertical, keyDirection(W, UpArrow, S, DownArrow), larger(walkStick(1), touch(kVertical)),
               dt);

  auto look = [&](AxisState& a, const std::string& name, float mouse, float lookPad, float stickValue) {
    // 30 pixels at 0.1 give 3; the stick adds its deflection each step, without dt.
    float v = (mouse + lookPad) * tuning.mouseSensitivity + stickValue * tuning.stickLook;
    if (auto it = overrides_.find(name); it != overrides_.end()) v = it->second;
    a.value = a.raw = a.smoothed = v;
  };
  look(mouseX_, kMouseX, mouseDx_, lookPadDx_, walkStick(2));
  look(mouseY_, kMouseY, mouseDy_, lookPadDy_, walkStick(3));
  // Cleared even when an override hid the motion, so none bursts out later.
  mouseDx_ = mouseDy_ = lookPadDx_ = lookPadDy_ = 0;
  // A listener must not add another here, since growing the vector would invalidate this loop.
  for (const auto& listener : stepListeners_) listener();
}

// ---- reads ----

float InputSystem::axis(const std::string& name) const {
  if (name == kHorizontal) return horizontal_.value;
  if (name == kVertical) return vertical_.value;
  if (name == kMouseX) return mouseX_.value;
  if (name == kMouseY) return mouseY_.value;
  unknownName("axis", name);
  return 0;
}

float InputSystem::axisRaw(const std::string& name) const {
  if (name == kHorizontal) return horizontal_.raw;
  if (name == kVertical) return vertical_.raw;
  if (name == kMouseX) return mouseX_.raw;
  if (name == kMouseY) return mouseY_.raw;
  unknownName("axis", name);
  return 0;
}

bool InputSystem::button(const std::string& name) const {
  if (name == kJump) return jump_.held;
  unknownName("button", name);
  return false;
}
bool InputSystem::buttonDown(const std::string& name) const {
  if (name == kJump) return jump_.pressed;
  unknownName("button", name);
  return false;
}
bool InputSystem::buttonUp(const std::string& name) const {
  if (name == kJump) return jump_.released;
  unknownName("button", name);
  return false;
}

// Ignores the pointer mode, so A still reads as held here when it no longer jumps.
bool InputSystem::padButton(PadButton b) const {
  auto it = padEdges_.find(static_cast<int>(b));
  return it != padEdges_.end() && it->second.held;
}
bool InputSystem::padButtonDown(PadButton b) const {
  auto it = padEdges_.find(static_cast<int>(b));
  return it != padEdges_.end() && it->second.pressed;
}
bool InputSystem::padButtonUp(PadButton b) const {
  auto it = padEdges_.find(static_cast<int>(b));
  return it != padEdges_.end() && it->second.released;
}

namespace {
// The index is the PadButton value, so the order must match the enum: "Back" at 4 is
// PadButton::Back.
constexpr const char* kPadButtonNames[] = {
    "A",         "B",           "X",           "Y",           "Back",   "Guide",    "Start",    "LeftStick",
    "RightStick", "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight",
};
}  // namespace

bool padButtonFromName(const std::string& name, PadButton& button) {
  for (std::size_t i = 0; i < std::size(kPadButtonNames); ++i)
    if (name == kPadButtonNames[i]) {
      button = static_cast<PadButton>(i);
      return true;
    }
  return false;
}

// A code that was never fed reads as up, and looking it up adds no entry.
bool InputSystem::key(int keyCode) const {
  auto it = keysThisFrame_.find(keyCode);
  return it != keysThisFrame_.end() && it->second;
}
bool InputSystem::keyDown(int keyCode) const {
  auto it = keyEdges_.find(keyCode);
  return it != keyEdges_.end() && it->second.pressed;
}
bool InputSystem::keyUp(int keyCode) const {
  auto it = keyEdges_.find(keyCode);
  return it != keyEdges_.end() && it->second.released;
}

}  // namespace renovo::engine
