#pragma once
// The rooms of a building and the openings between them (doors, arches, windows), as data
// the renderer reads to draw only the rooms the camera can see into. Boxes are in the
// object's own space: a room from `roomMin` to `roomMax`; an opening is the hole in a wall
// from `openingMin` to `openingMax`, linking the rooms named by `openingFrom` and
// `openingTo`. A room whose box holds other rooms (a garden around the house) owns only
// what is not wholly inside one of them. While it is off (disabled or inactive), the view
// is drawn whole.
#include <string>
#include <vector>

#include "engine/render/room_culling.hpp"
#include "platform/component.hpp"
#include "platform/math.hpp"

namespace renovo::engine {

class RoomPortals : public Component {
  RENOVO_COMPONENT(RoomPortals)
  std::vector<std::string> rooms;
  std::vector<Vec3> roomMin, roomMax;
  std::vector<Vec3> openingMin, openingMax;
  std::vector<std::string> openingFrom, openingTo;

  // The rooms and openings in world space. When the lists do not fit together, `problem`
  // says why and the layout is empty.
  RoomLayout layout(std::string& problem) const;
};

}  // namespace renovo::engine
