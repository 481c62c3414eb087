#pragma once
#include <functional>
#include <iosfwd>
#include <string>

#include "app/options.hpp"

namespace renovo::engine {
class World;
}

namespace renovo::app {

// renovo --headless: no window, the simulated clock. With a script, plays it and ends
// with its status; without, loads build-list scene 0 and runs frames until --frames N
// are done or SIGINT/SIGTERM arrives. 0 when all went well.
int runHeadless(const AppOptions& options);

// Plays a script file in `world`, calling `frameHook` after every frame (false stops it),
// and reports the outcome as one line on `report`. Returns the exit status: 0 when the
// script held, 1 otherwise. Window mode plays --script through this too.
int playScriptFile(engine::World& world, const std::string& path, std::function<bool()> frameHook,
                   std::ostream& report);

}  // namespace renovo::app
