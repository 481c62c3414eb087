#pragma once
#include <string>
#include <vector>

namespace renovo::engine {

// The scenes of the build by index, read from content/build.json:
//   { "scenes": ["scenes/menu.json", "scenes/game.json"] }
struct BuildList {
  std::vector<std::string> scenes;  // paths relative to the content folder

  // Throws std::runtime_error naming the file when it is missing or malformed.
  static BuildList read(const std::string& contentDir);
};

}  // namespace renovo::engine
