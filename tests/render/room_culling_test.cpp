// Drawing per room: which rooms a camera sees into through the openings in view, and which
// boxes may show once it has looked.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/render/room_culling.hpp"
#include "engine/render/room_portals.hpp"
#include "platform/camera.hpp"
#include "platform/transform.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

using engine::RoomCulling;
using engine::RoomLayout;

// Two rooms side by side in a garden: A (x 0..4) and B (x 4..8), both z 0..4 and 3 high,
// a door between them at x = 4 (z 1.5..2.5) and a window from B onto the garden in its
// south wall (z = 0, x 5..7, 1 to 2 high).
RoomLayout twoRooms() {
  RoomLayout l;
  l.rooms = {{"A", Bounds::fromMinMax({0, -0.1f, 0}, {4, 3.1f, 4})},
             {"B", Bounds::fromMinMax({4, -0.1f, 0}, {8, 3.1f, 4})},
             {"Garden", Bounds::fromMinMax({-10, -1, -10}, {20, 10, 15})}};
  l.openings = {{Bounds::fromMinMax({3.8f, 0, 1.5f}, {4.2f, 2.2f, 2.5f}), 0, 1},
                {Bounds::fromMinMax({5, 1, -0.2f}, {7, 2, 0.2f}), 1, 2}};
  return l;
}

class Rooms : public ContentWorldTest {
 protected:
  void SetUp() override {
    ContentWorldTest::SetUp();
    cam = make("Camera")->addComponent<Camera>();
    culling.setLayout(twoRooms());
  }
  // Looks from `eye` along the yaw (0: +z, 90: +x); the rooms reached, or "none" when the
  // camera stands in no room.
  std::set<std::string> look(Vec3 eye, float yaw) {
    cam->transform().setPosition(eye);
    cam->transform().setEulerAngles({0, yaw, 0});
    const Mat4 vp = cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix();
    if (!culling.look(vp, eye, 0.46f)) return {"none"};
    std::set<std::string> out;
    for (std::size_t r = 0; r < culling.layout().rooms.size(); ++r)
      if (culling.reached(r)) out.insert(culling.layout().rooms[r].name);
    return out;
  }
  Camera* cam = nullptr;
  RoomCulling culling;
};

TEST_F(Rooms, TheCameraSeesItsOwnRoomAndWhatShowsThroughTheOpeningsInView) {
  struct Case {
    const char* what;
    Vec3 eye;
    float yaw;
    std::set<std::string> reached;
  } cases[] = {
      {"facing the door: the room beyond, not the window off to the side", {1, 1.6f, 2}, 90, {"A", "B"}},
      {"facing away from the door", {1, 1.6f, 2}, -90, {"A"}},
      {"the window shows through the door", {1, 1.6f, 3.5f}, 90, {"A", "B", "Garden"}},
      {"in the garden facing the window, the door beyond it out of line", {6, 1.6f, -5}, 0, {"Garden", "B"}},
      {"in the garden facing away from the house", {6, 1.6f, -5}, 180, {"Garden"}},
      {"behind the house: the window in view is in its far wall", {6, 1.6f, 8}, 180, {"Garden"}},
      {"close to the wall: the near plane reaches past it", {3.8f, 1.6f, 0.8f}, -90, {"A", "B"}},
      {"outside every room", {50, 1.6f, 50}, 0, {"none"}},
  };
  for (const Case& c : cases) EXPECT_EQ(look(c.eye, c.yaw), c.reached) << c.what;
}

TEST_F(Rooms, AfterALookABoxShowsWhenItOverlapsAReachedRoomOrNoRoomAtAll) {
  ASSERT_EQ(look({1, 1.6f, 2}, -90), std::set<std::string>{"A"});
  struct Case {
    const char* what;
    Vec3 lo, hi;
    bool shows;
  } cases[] = {
      {"a chair in A", {1, 0, 1}, {1.5f, 1, 1.5f}, true},
      {"a chair in B", {5, 0, 1}, {5.5f, 1, 1.5f}, false},
      {"a door leaf in the wall between them", {3.9f, 0, 1.5f}, {4.1f, 2.2f, 2.5f}, true},
      {"B's wall, touching A", {4, 0, 0}, {4.1f, 3, 4}, false},
      {"a bench in the garden", {-5, 0, -5}, {-4, 0.5f, -4.5f}, false},
      {"the facade outside A, touching it", {-0.1f, 0, 0}, {0, 3, 4}, false},
      {"the ground under everything", {-10, -0.12f, -10}, {20, -0.02f, 15}, true},
      {"a cloud beyond the garden", {0, 30, 0}, {5, 31, 5}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(culling.mayShow(Bounds::fromMinMax(c.lo, c.hi)), c.shows) << c.what;

  // What stands in the rooms (in one, or across the wall between them) is not the garden's,
  // though the garden's box holds it; seen from the garden it shows only through the window.
  ASSERT_EQ(look({6, 1.6f, -5}, 180), std::set<std::string>{"Garden"});
  EXPECT_FALSE(culling.mayShow(Bounds::fromMinMax({5, 0, 1}, {5.5f, 1, 1.5f}))) << "a chair in B";
  EXPECT_FALSE(culling.mayShow(Bounds::fromMinMax({3.9f, 0, 1.5f}, {4.1f, 2.2f, 2.5f}))) << "the door leaf";
  EXPECT_TRUE(culling.mayShow(Bounds::fromMinMax({-5, 0, -5}, {-4, 0.5f, -4.5f}))) << "a bench in the garden";
  EXPECT_TRUE(culling.mayShow(Bounds::fromMinMax({6.9f, 0, -0.5f}, {7.5f, 2, 0.5f}))) << "a shrub at the wall";
}

class Portals : public ContentWorldTest {
 protected:
  engine::RoomPortals* portals() {
    auto* p = make("Rooms")->addComponent<engine::RoomPortals>();
    p->rooms = {"A", "B"};
    p->roomMin = {{0, 0, 0}, {4, 0, 0}};
    p->roomMax = {{4, 3, 4}, {8, 3, 4}};
    p->openingMin = {{3.8f, 0, 1.5f}};
    p->openingMax = {{4.2f, 2.2f, 2.5f}};
    p->openingFrom = {"A"};
    p->openingTo = {"B"};
    return p;
  }
};

TEST_F(Portals, TheLayoutIsInWorldSpaceFromTheObjectsPlace) {
  auto* p = portals();
  p->transform().setPosition({10, 0, 0});
  std::string problem;
  const RoomLayout l = p->layout(problem);
  EXPECT_EQ(problem, "");
  ASSERT_EQ(l.rooms.size(), 2u);
  EXPECT_EQ(l.rooms[1].name, "B");
  EXPECT_EQ(l.rooms[1].box, Bounds::fromMinMax({14, 0, 0}, {18, 3, 4}));
  ASSERT_EQ(l.openings.size(), 1u);
  EXPECT_EQ(l.openings[0].from, 0);
  EXPECT_EQ(l.openings[0].to, 1);
  EXPECT_EQ(l.openings[0].box.center, Vec3(14, 1.1f, 2));
}

TEST_F(Portals, ListsThatDoNotFitTogetherGiveAnEmptyLayoutAndSayWhy) {
  struct Case {
    const char* what;
    void (*spoil)(engine::RoomPortals&);
    const char* says;
  } cases[] = {
      {"a room without its corner", [](engine::RoomPortals& p) { p.roomMax.pop_back(); },
       "has 2 rooms but 2 roomMin and 1 roomMax"},
      {"an opening without its far room", [](engine::RoomPortals& p) { p.openingTo.clear(); },
       "has openings of 1 openingMin, 1 openingMax, 1 openingFrom and 0 openingTo"},
      {"an opening to a room that is not there", [](engine::RoomPortals& p) { p.openingTo = {"Attic"}; },
       "opening 0 links \"A\" and \"Attic\", not two of its rooms"},
  };
  for (const Case& c : cases) {
    auto* p = portals();
    c.spoil(*p);
    std::string problem;
    const RoomLayout l = p->layout(problem);
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
    EXPECT_TRUE(l.rooms.empty() && l.openings.empty()) << c.what;
  }
}

}  // namespace
}  // namespace renovo::test
