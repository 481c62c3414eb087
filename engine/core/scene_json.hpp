#pragma once
// Scene-file text to JSON. The JSON library refuses a number too large for a double with a
// message that says nothing of where it was; here such a number reads as null and the
// first one is located, so the scene reader can name its object and field.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace renovo::engine {

struct NumberOverflow {
  std::string number;            // as written: "1e400"
  std::vector<std::string> at;   // the keys and indexes that lead to it: objects, 0, position, 1
};

// Throws nlohmann::json::exception when the text is not JSON for another reason.
nlohmann::json parseSceneJson(const std::string& text, std::optional<NumberOverflow>& overflow);

// The object and field the overflow was written in, named as other scene errors name them:
// `object "A/B": field "Door.speed": 1e400 is out of range`. `root` is what parseSceneJson gave.
std::string describeOverflow(const nlohmann::json& root, const NumberOverflow& overflow);

}  // namespace renovo::engine
