#pragma once
// A browser owns the loop: the game's frames run as the page's animation-frame callback,
// after main has returned, instead of in a loop of their own.
#include <functional>

namespace renovo::app {

#ifdef __EMSCRIPTEN__
inline constexpr bool kBrowser = true;
#else
inline constexpr bool kBrowser = false;
#endif

// Runs `frame` once per animation frame from now on, until it returns false; returns at
// once. Only a browser build has it.
void runBrowserFrames(std::function<bool()> frame);

}  // namespace renovo::app
