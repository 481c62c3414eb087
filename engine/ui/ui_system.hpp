#pragma once
// The world's pointer handling: presses and releases from the mouse and fingers go to the
// topmost usable UI element, which gets pointer-down, pointer-up and click; a press that
// hits no UI goes to the on-screen touch controls. The window queues its events here
// between frames; they are handled at the next Input stage. The pad's pointer and the
// canvases' GamepadShortcuts and KeyShortcuts are handled right after the input system's step.
#include <map>
#include <string>
#include <vector>

#include "engine/ui/gamepad_pointer.hpp"
#include "engine/ui/touch_controls.hpp"
#include "engine/ui/ui_tree.hpp"
#include "engine/core/world.hpp"
#include "platform/ui.hpp"

namespace renovo::engine {

class InputSystem;

class UiSystem : public System<UiSystem> {
 public:
  explicit UiSystem(World& world);

  // Handles queued events at the Input stage from now on, and the pad after each input
  // step (the window calls it once; it makes the input system).
  void attachToFrame();

  // ---- the window's feed (screen pixels, from the bottom left) ----
  void queuePointerDown(int pointerId, Vec2 position);
  void queuePointerUp(int pointerId, Vec2 position);
  void queuePointerMove(int pointerId, Vec2 position);
  void queueText(const std::string& utf8);
  // The mouse wheel over `position`: notches up (positive) scroll a list back to its top.
  // Over no list, a notch is the WheelUp or WheelDown key.
  void queueScroll(Vec2 position, float notches);
  // Backspace, Return (ends the edit) and Escape (ends it, putting back the text it started
  // with) for the focused input field.
  void queueEditKey(int keyCode);
  bool hasFocusedField() const { return static_cast<bool>(focused_); }
  // Runs what was queued (the Input stage does, once attached).
  void dispatch();

  // ---- immediate handling (scripts, tests) ----
  void pointerDown(int pointerId, Vec2 position);
  void pointerUp(int pointerId, Vec2 position);
  void pointerMove(int pointerId, Vec2 position);
  // False when no list is under `position`.
  bool scroll(Vec2 position, float notches);

  // A press that moves this many pixels on a scroll view drags the list instead of clicking.
  static constexpr float kDragPixels = 12;

  bool isPointerOverUi(int pointerId) const;
  TouchControls& touchControls() { return touch_; }
  const GamepadPointer& gamepadPointer() const { return pad_; }
  // Moves the pad's pointer and presses what A and the canvases' shortcuts ask for; once
  // attached, it runs after each step of the input system.
  void stepGamepad(float unscaledDeltaTime);

 private:
  struct Queued {
    enum Kind { Down, Up, Move, Text, Key, Scroll } kind;
    int pointerId = -1;
    Vec2 position{0, 0};
    std::string text;
    int key = 0;
    float amount = 0;
  };
  struct Press {
    Ref<GameObject> hit;       // what the pointer went down on
    Ref<GameObject> upTarget;  // receives pointer-up
    Ref<GameObject> clickTarget;
    Ref<Selectable> pressed;
    bool touchControl = false;
    Ref<ScrollView> view;  // the list under the press, which a drag scrolls
    Vec2 start{0, 0};
    float lastY = 0;
    bool dragging = false;
  };

  void focus(InputField* field);
  void pressShortcuts(const InputSystem& input);
  void pressKeyShortcuts(const InputSystem& input);
  // Presses `o` at its centre under `id` if it is active, on the screen and reached there.
  bool pressAtCentre(int id, GameObject* o, const std::vector<engine::ui::Element>& elements);
  void noteClick(const GameObject& clicked);

  World& world_;
  std::vector<Queued> queue_;
  std::map<int, Press> presses_;
  Ref<InputField> focused_;
  std::string editStartText_;  // the focused field's text when typing began
  TouchControls touch_;
  GamepadPointer pad_;
  std::map<int, Vec2> shortcutPresses_;  // pointer id -> where the press went
  std::map<int, int> keyShortcutKeys_;   // pointer id of a held key shortcut -> its key code
  bool attached_ = false;
};

}  // namespace renovo::engine
