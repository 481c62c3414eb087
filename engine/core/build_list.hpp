#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace renovo::engine {

// The scenes of the build by index, read from content/build.json:
//   { "scenes": ["scenes/menu.json", "scenes/game.json"] }
struct BuildList {
  std::vector<std::string> scenes;  // paths relative to the content folder

  // Thrown when there is no build list to read at all.
  struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Throws std::runtime_error naming the file when it is malformed, and Missing (one)
  // when it cannot be opened.
  static BuildList read(const std::string& contentDir);
};

}  // namespace renovo::engine
