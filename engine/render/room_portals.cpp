/*
 * Turns the authored room and opening lists into a world-space layout whose openings refer to
 * rooms by index. The list lengths are checked before anything is read, then rooms are converted
 * in order, then each opening's two names are looked up. The first problem found ends the work
 * with a message and an empty layout.
 */
#include "engine/render/room_portals.hpp"

#include <algorithm>

#include "engine/render/frustum.hpp"
#include "platform/game_object.hpp"
#include "platform/reflection.hpp"

namespace renovo::engine {

RoomLayout RoomPortals::layout(std::string& problem) const {
  problem.clear();
  RoomLayout out;
  // The lists are read with one shared index below, so unequal lengths would read past the end of
  // the shorter one.
  if (roomMin.size() != rooms.size() || roomMax.size() != rooms.size()) {
    problem = "RoomPortals on " + gameObject().name() + " has " + std::to_string(rooms.size()) + " rooms but " +
              std::to_string(roomMin.size()) + " roomMin and " + std::to_string(roomMax.size()) + " roomMax";
    return out;
  }
  const std::size_t n = openingMin.size();
  if (openingMax.size() != n || openingFrom.size() != n || openingTo.size() != n) {
    problem = "RoomPortals on " + gameObject().name() + " has openings of " + std::to_string(n) + " openingMin, " +
              std::to_string(openingMax.size()) + " openingMax, " + std::to_string(openingFrom.size()) +
              " openingFrom and " + std::to_string(openingTo.size()) + " openingTo";
    return out;
  }
  const Mat4 toWorld = transform().localToWorld();
  auto world = [&](const Vec3& a, const Vec3& b) {
    // The two corners are sorted per axis first, so they may be given in either order: x from 4 to
    // 1 becomes 1 to 4.
    return worldBounds(Bounds::fromMinMax(glm::min(a, b), glm::max(a, b)), toWorld);
  };
  // Rooms keep their order, which makes an index found in the name list valid in the layout too.
  for (std::size_t i = 0; i < rooms.size(); ++i) out.rooms.push_back({rooms[i], world(roomMin[i], roomMax[i])});
  auto room = [&](const std::string& name) {
    // When two rooms share a name, openings link to the first of them; an unknown name gives -1.
    const auto it = std::find(rooms.begin(), rooms.end(), name);
    return it == rooms.end() ? -1 : static_cast<int>(it - rooms.begin());
  };
  for (std::size_t i = 0; i < n; ++i) {
    const int a = room(openingFrom[i]), b = room(openingTo[i]);
    if (a < 0 || b < 0) {
      problem = "RoomPortals on " + gameObject().name() + ": opening " + std::to_string(i) + " links \"" +
                openingFrom[i] + "\" and \"" + openingTo[i] + "\", not two of its rooms";
      // Returns a fresh layout because this one already holds the rooms.
      return {};
    }
    out.openings.push_back({world(openingMin[i], openingMax[i]), a, b});
  }
  return out;
}

const ClassInfo& RoomPortals::staticClass() {
  static const ClassInfo& info = ClassBuilder<RoomPortals>("RoomPortals")
                                     .field("rooms", &RoomPortals::rooms)
                                     .field("roomMin", &RoomPortals::roomMin)
                                     .field("roomMax", &RoomPortals::roomMax)
                                     .field("openingMin", &RoomPortals::openingMin)
                                     .field("openingMax", &RoomPortals::openingMax)
                                     .field("openingFrom", &RoomPortals::openingFrom)
                                     .field("openingTo", &RoomPortals::openingTo)
                                     .build();
  return info;
}

}  // namespace renovo::engine
