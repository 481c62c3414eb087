#pragma once
// Which rooms the camera can see into: the room it stands in, and every room that shows
// through an opening in view, the view narrowed to each opening's rectangle on the screen
// on the way. What overlaps no reached room is skipped; what overlaps no room at all is
// always drawn. Everything is decided on world boxes, so things that move, are bought or
// carried are judged where they are now. Plain data: the renderer fills it, tests read it
// headless.
#include <string>
#include <vector>

#include "platform/math.hpp"
#include "platform/physics.hpp"

namespace renovo::engine {

struct RoomLayout {
  struct Room {
    std::string name;
    Bounds box;
  };
  struct Opening {
    Bounds box;  // the hole through the wall
    int from = 0, to = 0;  // rooms, either way
  };
  std::vector<Room> rooms;
  std::vector<Opening> openings;
};

class RoomCulling {
 public:
  // How far apart boxes must reach into each other to count as overlapping; walls that
  // only touch the room beyond them stay out of it.
  static constexpr float kTouch = 0.005f;

  void setLayout(RoomLayout layout);
  const RoomLayout& layout() const { return layout_; }

  // Walks the rooms from the camera's. `eyeReach` is how far the view starts from the eye
  // (the near plane's corners), so a camera close to a wall also looks into what is
  // behind it. False when the camera stands in no room: then everything may show.
  bool look(const Mat4& viewProjection, const Vec3& eye, float eyeReach);
  // After a look that found the camera's room: whether a world box may be seen.
  bool mayShow(const Bounds& box) const;
  bool reached(std::size_t room) const { return room < reach_.size() && reach_[room].seen; }

 private:
  struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // normalized device coordinates
    bool seen = false;
  };
  bool owns(std::size_t room, const Bounds& box) const;
  // Which side of the hole's wall a room lies on along `axis`: -1, 1, or 0 for both.
  static int sideOf(const Bounds& room, const Bounds& hole, int axis);
  // Whether the room `into` can show through the opening to an eye on the other side.
  bool facesInto(const RoomLayout::Opening& o, std::size_t into, const Vec3& eye) const;
  // The opening's box on the screen, cut by the near plane; false when none of it is ahead.
  bool onScreen(const Mat4& viewProjection, const Bounds& box, Rect& out) const;

  RoomLayout layout_;
  std::vector<std::vector<std::size_t>> inner_;  // rooms wholly inside each room
  std::vector<Rect> reach_;  // the part of the screen each room shows in
  std::vector<std::size_t> stack_;
};

}  // namespace renovo::engine
