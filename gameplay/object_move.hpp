#pragma once
// On every placeable object: the state that placement works with. Picking an object up
// sets isSelected; the steps that move and place it come with placement.
#include "platform/reflection.hpp"

namespace renovo::gameplay {

class ObjectMove : public Component {
  RENOVO_COMPONENT(ObjectMove)

  bool isSelected = false;  // being placed
  bool placeObj = true;     // the present position is acceptable
  LayerMask _layerMask;     // what the placing ray may hit, and acceptable contacts
  Vec3 originalPos{0, 0, 0};
  Vec3 originalAngles{0, 0, 0};  // degrees
  Vec3 doorPlacePos{0, 0, 0};
  Vec3 doorPlaceAngles{0, 0, 0};  // degrees
  Ref<GameObject> door;  // the last door slot touched
  bool isOccup = false;  // whether that slot was occupied then
};

}  // namespace renovo::gameplay
