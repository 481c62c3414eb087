/*
 * Turns build.json into an ordered list of scene paths, in which a scene's position is its build
 * index. Syntax and shape errors are reported with the file's path in front, while a file that
 * cannot be opened raises the separate Missing type, so a caller can tell the two apart.
 */
#include "engine/core/build_list.hpp"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace renovo::engine {

BuildList BuildList::read(const std::string& contentDir) {
  const std::string path = contentDir + "/build.json";
  std::ifstream in(path);
  if (!in) throw Missing(path + ": cannot be opened");
  nlohmann::json j;
  try {
    in >> j;
  } catch (const std::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
  BuildList list;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    throw std::runtime_error(path + ": expected an object with a \"scenes\" array");
  for (auto& s : j["scenes"]) {
    if (!s.is_string()) throw std::runtime_error(path + ": every scene entry must be a path string");
    list.scenes.push_back(s.get<std::string>());
  }
  return list;
}

}  // namespace renovo::engine
