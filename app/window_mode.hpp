#pragma once
#include "app/options.hpp"

namespace renovo::app {

// Plays in a window (SDL2 + GLES 3) with the options' size, fullscreen flag, screenshot
// and frame count; a --script plays in the window through playScriptFile (headless.hpp)
// with a frame hook that draws. Returns the exit status.
int runWindowMode(const AppOptions& options);

}  // namespace renovo::app
