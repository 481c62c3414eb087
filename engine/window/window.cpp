/*
 * Opens an SDL window with its GL context and sorts SDL's events between the world's InputSystem
 * and UiSystem. Keys, pads and a captured mouse go straight to the input system, while free
 * pointers, the wheel and typed text are queued in the UI for its own dispatch. Two states steer
 * this: whether the mouse is captured, and whether an input field has the focus. The SDL handles
 * belong to Sdl, whose destructor closes them.
 */
#include "engine/window/window.hpp"

#include <SDL.h>

#include <GLES3/gl3.h>

#include <map>

#include "engine/input/input_system.hpp"
#include "engine/input/sdl_keys.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/core/world.hpp"
#include "platform/input.hpp"

namespace renovo::engine {

namespace {
// Not an owner: set once open() has fully succeeded, and cleared by that window's destructor.
Window* g_current = nullptr;
}  // namespace

// Closes things in dependency order, with SDL_Quit last. Each handle is tested first, because a
// failed open() destroys a partly filled Sdl.
struct Window::Sdl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  bool inited = false;
  ~Sdl() {
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (inited) SDL_Quit();
  }
};

// Each failure fills `error` and returns null; dropping `w` then releases whatever had been made
// so far.
std::unique_ptr<Window> Window::open(const Options& o, std::string& error) {
  std::unique_ptr<Window> w(new Window());
  w->sdl_ = std::make_unique<Sdl>();
  // Touches come as fingers; the mouse stands in for nothing.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  w->sdl_->inited = true;
  // SDL reads these attributes when it makes the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // With ALLOW_HIGHDPI the drawable can have more pixels than the window has points, which is why
  // pumpEvents scales mouse positions.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->sdl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
  if (!w->sdl_->window) {
    error = std::string("the window cannot be made (") + SDL_GetError() + ")";
    return nullptr;
  }
  w->sdl_->context = SDL_GL_CreateContext(w->sdl_->window);
  if (!w->sdl_->context) {
    error = std::string("no OpenGL ES 3.0 context (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->sdl_->window, w->sdl_->context);
  SDL_GL_SetSwapInterval(1);
  g_current = w.get();
  return w;
}

Window::~Window() {
  // The test keeps an older window's end from clearing the entry of one opened after it.
  if (g_current == this) g_current = nullptr;
}

Window* Window::current() { return g_current; }

int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
  return w;
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
  return h;
}

void Window::present() { SDL_GL_SwapWindow(sdl_->window); }

// In SDL's relative mode the cursor is hidden and motion keeps coming past the window's edge.
// Changing the mode only here keeps captured_ in step with it.
void Window::setCaptured(bool on) {
  captured_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

bool Window::pumpEvents(World& world) {
  auto* input = InputSystem::find(&world);
  auto& ui = UiSystem::of(world);
  int ww = 1, wh = 1;
  SDL_GetWindowSize(sdl_->window, &ww, &wh);
  const float sx = static_cast<float>(drawableWidth()) / static_cast<float>(std::max(ww, 1));
  // A 720-point window with a 1440-pixel drawable gives sy 2, so a mouse y of 700 becomes (720 -
  // 700) * 2 = 40 pixels from the bottom. The max keeps a zero size from dividing by zero.
  const float sy = static_cast<float>(drawableHeight()) / static_cast<float>(std::max(wh, 1));
  // Window coordinates (top left, points) to screen pixels (bottom left).
  auto toScreen = [&](float x, float y) { return Vec2(x * sx, (static_cast<float>(wh) - y) * sy); };
  // An ad, a dialog or an alert wants its buttons clicked: the mouse goes free while one shows.
  const bool modalShown = EventSystem::shownModal() != nullptr;
  if (captured_ && modalShown) setCaptured(false);
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // The key releases may go to another window from now on, so held keys are let go here.
          if (input) input->releaseAll();
          setCaptured(false);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const int code = keyCodeFromSdl(e.key.keysym.sym);
        if (ui.hasFocusedField()) {
          // Typing goes to the field, not to the game; Return, having ended the edit, also
          // confirms (the screen's Return shortcut).
          if (down && (code == KeyCode::Backspace || code == KeyCode::Return || code == KeyCode::Escape))
            ui.queueEditKey(code);
          if (down && code == KeyCode::Return && input && !e.key.repeat) input->setKey(code, true);
          break;
        }
        // Escape frees the mouse and still goes on to the input system as a key.
        if (down && code == KeyCode::Escape && captured_) setCaptured(false);
        if (code >= 0 && input && !e.key.repeat) input->setKey(code, down);
        break;
      }
      case SDL_TEXTINPUT:
        if (ui.hasFocusedField()) ui.queueText(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (captured_) {
          // SDL's yrel grows downward; the sign is turned so that moving the mouse up is positive.
          if (input) input->addMouseDelta(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel));
        } else {
          // Pointer id -1 is the mouse; fingers get ids of 0 and up.
          ui.queuePointerMove(-1, toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports the opposite sign, so a y of -1 there counts as one notch up.
        const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        if (captured_) {
          // A taken mouse points at no list: each notch is a wheel key.
          if (input && notches != 0) {
            const int wheel = notches > 0 ? KeyCode::WheelUp : KeyCode::WheelDown;
            // Down and up follow at once, as a wheel has no release event to wait for.
            input->setKey(wheel, true);
            input->setKey(wheel, false);
          }
          break;
        }
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        ui.queueScroll(toScreen(static_cast<float>(mx), static_cast<float>(my)), notches);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_RIGHT) {
          // Toggles on the press and ignores the release; while a modal shows, the answer is
          // false, so the mouse stays free.
          if (down) setCaptured(!captured_ && !modalShown);
          break;
        }
        if (e.button.button != SDL_BUTTON_LEFT) break;
        if (captured_) {
          // The crosshair is no pointer: a taken mouse's click is a key the screen binds
          // (Use, or Place while carrying).
          if (input) input->setKey(KeyCode::Mouse0, down);
          break;
        }
        const Vec2 p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (down) ui.queuePointerDown(-1, p);
        else ui.queuePointerUp(-1, p);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Finger positions run from 0 to 1 over the window, so they scale by the drawable's size
        // directly; a y of 0.25 from the top lands at 0.75 of the height.
        const Vec2 p(e.tfinger.x * drawableWidth(), (1 - e.tfinger.y) * drawableHeight());
        // The mask clears the sign bit, so no finger can take the mouse's id of -1.
        const int id = static_cast<int>(e.tfinger.fingerId & 0x7FFFFFFF);
        if (e.type == SDL_FINGERDOWN) ui.queuePointerDown(id, p);
        else if (e.type == SDL_FINGERUP) ui.queuePointerUp(id, p);
        else ui.queuePointerMove(id, p);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // The added event carries a device index but the removed event an instance id, so the map
        // is keyed by the instance id.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
          sdl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = sdl_->pads.find(e.cdevice.which); it != sdl_->pads.end()) {
          SDL_GameControllerClose(it->second);
          sdl_->pads.erase(it);
          // Centres both sticks, or one held over when the pad went away would keep on pushing.
          if (input)
            for (int a = 0; a < 4; ++a) input->setGamepadAxis(a, 0);
        }
        break;
      case SDL_CONTROLLERAXISMOTION: {
        // The triggers are numbered after the right stick's y axis and are left out here.
        if (!input || e.caxis.axis > SDL_CONTROLLER_AXIS_RIGHTY) break;
        float v = static_cast<float>(e.caxis.value) / 32767.0f;
        // SDL's sticks point down for +y; the game's point up.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
        input->setGamepadAxis(e.caxis.axis, v);
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (input) input->setGamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      default: break;
    }
  }
  // Text input is on only while a field is being typed in, so the keyboard is the game's otherwise.
  if (ui.hasFocusedField() != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (ui.hasFocusedField()) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
  // `open` covers this call alone, while closeRequested_ stays set, so later calls answer false as
  // well.
  return open && !closeRequested_;
}

}  // namespace renovo::engine
