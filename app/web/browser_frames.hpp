#pragma once
// A browser owns the loop: the game's frames run as the page's animation-frame callback,
// after main has returned, instead of in a loop of their own.
#include <functional>

namespace renovo::engine {
class World;
}

namespace renovo::app {

#ifdef __EMSCRIPTEN__
inline constexpr bool kBrowser = true;
#else
inline constexpr bool kBrowser = false;
#endif

// Runs `frame` once per animation frame from now on, until it returns false; returns at
// once. Only a browser build has it. Until then the page may run script-runner commands
// on `world` between frames (docs/script-runner.md): Module.ccall("renovo_run_script",
// "string", ["string"], [TEXT]) answers "" when they held, else what failed. The browser
// test finds controls with `locate` and taps them with real touches.
void runBrowserFrames(engine::World& world, std::function<bool()> frame);

}  // namespace renovo::app
