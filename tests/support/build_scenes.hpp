#pragma once
// A content folder's build list written from code: scene i is "scenes/scene<i>.json" and
// holds the objects given for it (a JSON object list without its brackets).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace renovo::test {

inline void writeBuildScenes(const std::filesystem::path& content, const std::vector<std::string>& sceneObjects) {
  std::filesystem::create_directories(content / "scenes");
  std::string list = "{ \"scenes\": [";
  for (std::size_t i = 0; i < sceneObjects.size(); ++i) {
    const std::string name = "scene" + std::to_string(i);
    std::ofstream(content / "scenes" / (name + ".json")) << "{ \"objects\": [" << sceneObjects[i] << "] }";
    list += std::string(i ? ", " : "") + "\"scenes/" + name + ".json\"";
  }
  std::ofstream(content / "build.json") << list << "] }";
}

}  // namespace renovo::test
