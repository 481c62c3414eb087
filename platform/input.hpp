#pragma once
// Named virtual axes and buttons, and key states, as game code reads them each frame.
//
//   Axes: "Horizontal", "Vertical" (WASD and arrows, gamepad left stick, on-screen
//   joystick), "Mouse X", "Mouse Y" (mouse delta this frame, gamepad right stick, touch
//   look pad). Button: "Jump" (Space, gamepad A, on-screen jump button).
#include <string>
#include <string_view>

namespace renovo {

// Letters and digits are their lower-case ASCII codes; only the game's own letters are named
// here, any other is its character ('e').
enum KeyCode : int {
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97,
  D = 100,
  S = 115,
  W = 119,
  Delete = 127,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  // The left mouse button while the window has taken the mouse (a free mouse presses the UI
  // under it instead).
  Mouse0 = 323,
  // One notch of the mouse wheel: down for one frame, as a key pressed and let go.
  WheelUp = 330,
  WheelDown = 331,
};

struct Input {
  // Smoothed toward the pressed direction; in -1..1 for the movement axes.
  static float getAxis(const std::string& name);
  // The same without smoothing: -1, 0 or 1 from keys, the stick's value otherwise.
  static float getAxisRaw(const std::string& name);
  static bool getButton(const std::string& name);
  // True on exactly the frame the button went down (or up).
  static bool getButtonDown(const std::string& name);
  static bool getButtonUp(const std::string& name);
  static bool getKey(int keyCode);
  static bool getKeyDown(int keyCode);
  static bool getKeyUp(int keyCode);
};

// "LeftShift", "Space", "W", "w", "UpArrow", "7", "304", ...: false when unknown.
bool keyCodeFromName(std::string_view name, int& keyCode);
// The name a key code has in keyCodeFromName ("LeftShift", "W"), or its number.
std::string keyCodeName(int keyCode);

}  // namespace renovo
