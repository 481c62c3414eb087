#include "gameplay/object_move.hpp"

namespace renovo::gameplay {

const ClassInfo& ObjectMove::staticClass() {
  static const ClassInfo& info = ClassBuilder<ObjectMove>("ObjectMove")
                                     .field("isSelected", &ObjectMove::isSelected)
                                     .field("placeObj", &ObjectMove::placeObj)
                                     .field("_layerMask", &ObjectMove::_layerMask)
                                     .field("originalPos", &ObjectMove::originalPos)
                                     .field("originalAngles", &ObjectMove::originalAngles)
                                     .field("doorPlacePos", &ObjectMove::doorPlacePos)
                                     .field("doorPlaceAngles", &ObjectMove::doorPlaceAngles)
                                     .field("door", &ObjectMove::door)
                                     .field("isOccup", &ObjectMove::isOccup)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
