#pragma once
// For the window loop: SDL's key codes as the engine's (platform/input.hpp KeyCode).
// SDL's game-controller axes (left x, left y, right x, right y) and button A already
// have the input system's numbers; only the sticks' y must be negated (SDL's points down).
namespace renovo::engine {

// The KeyCode for an SDL_Keycode, or -1 for a key the game has no code for.
int keyCodeFromSdl(int sdlKeycode);

}  // namespace renovo::engine
