#pragma once
// One in-house ad as the studio's ad service sends it: a JSON object with these six keys.
#include <cstdint>
#include <string>

namespace renovo::ads {

struct InHouseAdObject {
  std::int32_t id = 0;
  std::string title;
  std::string description;
  std::string image;  // address of the ad's picture
  std::string urliOS;
  std::string urlAndroid;  // the store link the game opens

  // Fills `out` from a body. Keys that match no field are ignored and absent ones keep
  // their defaults; a body that is not a JSON object, or a known key of the wrong type,
  // is refused with one log line and leaves `out` as it was.
  static bool FromJson(const std::string& body, InHouseAdObject& out);
};

}  // namespace renovo::ads
