/*
 * Translates SDL key codes into the engine's: codes both share pass straight through, named keys
 * go through a switch, and anything left over gives -1.
 */
#include "engine/input/sdl_keys.hpp"

#include <SDL_keycode.h>

#include "platform/input.hpp"

namespace renovo::engine {

int keyCodeFromSdl(int sdl) {
  // SDL gives printable keys and a few controls their ASCII codes, as the engine does.
  if ((sdl >= SDLK_a && sdl <= SDLK_z) || (sdl >= SDLK_0 && sdl <= SDLK_9)) return sdl;
  switch (sdl) {
    case SDLK_SPACE: return Space;
    case SDLK_ESCAPE: return Escape;
    case SDLK_RETURN: return Return;
    case SDLK_BACKSPACE: return Backspace;
    case SDLK_TAB: return Tab;
    case SDLK_DELETE: return Delete;
    case SDLK_UP: return UpArrow;
    case SDLK_DOWN: return DownArrow;
    case SDLK_RIGHT: return RightArrow;
    case SDLK_LEFT: return LeftArrow;
    case SDLK_LSHIFT: return LeftShift;
    case SDLK_RSHIFT: return RightShift;
    case SDLK_LCTRL: return LeftControl;
    case SDLK_RCTRL: return RightControl;
    case SDLK_LALT: return LeftAlt;
    case SDLK_RALT: return RightAlt;
    default: break;
  }
  // Relies on F1 to F12 being consecutive on both sides: SDLK_F5 is 4 past SDLK_F1, so it gives F1
  // + 4.
  if (sdl >= SDLK_F1 && sdl <= SDLK_F12) return F1 + (sdl - SDLK_F1);
  // Space and Delete fall outside 33 to 126 and were matched above.
  if (sdl > 32 && sdl < 127) return sdl;  // punctuation
  return -1;
}

}  // namespace renovo::engine
