#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context, and the event loop that turns
// SDL's events into the input system's feed and the UI's pointer events.
//
// Look: the right mouse button captures the mouse for looking around (its motion feeds
// "Mouse X"/"Mouse Y"); another right click or Escape lets it go. While captured, a left
// click is the Mouse0 key and the wheel the WheelUp/WheelDown keys, which the screen's
// KeyShortcuts bind to its buttons; a free mouse presses and scrolls the UI under it.
#include <memory>
#include <string>

#include "platform/math.hpp"

namespace renovo::engine {

class World;

class Window {
 public:
  struct Options {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Renovo";
  };

  // Null, with `error` saying why in one line, when there is no display or no GL ES 3.
  static std::unique_ptr<Window> open(const Options& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads every waiting event and feeds `world`; false once the window was closed.
  bool pumpEvents(World& world);
  void present();
  // The drawable's size in pixels.
  int drawableWidth() const;
  int drawableHeight() const;
  bool lookCaptured() const { return captured_; }
  // Ends the loop: the next pumpEvents answers false (the menu's Quit).
  void requestClose() { closeRequested_ = true; }
  // The window that is open, or null (headless play, tests without a display).
  static Window* current();

 private:
  Window() = default;
  void setCaptured(bool on);
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
  bool captured_ = false;
  bool closeRequested_ = false;
};

}  // namespace renovo::engine
