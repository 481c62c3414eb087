#pragma once
#include <string>

namespace renovo::engine {
class World;
}

namespace renovo::app {

// Every object of the live scenes (the active one, then the one kept across scenes),
// depth first in scene order, as JSON text:
//   {"scene": NAME, "frame": N, "objects": [{"path", "name", "tag", "layer", "active",
//    "position": [x,y,z], "euler": [x,y,z], "components": [{"class", "enabled",
//    "fields": {NAME: VALUE}}]}]}
// Position and Euler angles are the world pose; "active" is the object's own flag.
// References read as object paths, resources as names, empty ones as null.
std::string dumpScene(const engine::World& world);

}  // namespace renovo::app
