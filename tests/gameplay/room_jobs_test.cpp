// The progress rules: shares of rooms by their jobs done, the whole house's, and which
// room a point on the ground stands in.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/room_jobs.hpp"

namespace renovo::test {
namespace {

using gameplay::RoomJobs;

TEST(RoomJobs, AShareIsThePartDoneRoundedDownAndFullOnlyWhenAllIsDone) {
  struct Case {
    int done, total, share;
  } cases[] = {
      {0, 8, 0},    {1, 8, 12},  {2, 3, 66},  {1, 3, 33},   {7, 8, 87},  {8, 8, 100},
      // One job short of many stays short of 100.
      {199, 200, 99}, {1, 200, 0}, {0, 0, 100},  // nothing to do: done
      {-1, 4, 0},   {5, 4, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(gameplay::shareOf(c.done, c.total), c.share) << c.done << " of " << c.total;
}

TEST(RoomJobs, TheHouseCountsEveryJobOnceWhateverItsRoom) {
  auto room = [](int done, int total) { return RoomJobs{"R", 0, 0, 1, 1, done, total}; };
  struct Case {
    std::vector<RoomJobs> rooms;
    int share;
  } cases[] = {
      {{}, 100},
      {{room(0, 10), room(0, 2)}, 0},
      // A small finished room weighs by its jobs, not as one room of two.
      {{room(2, 2), room(0, 8)}, 20},
      {{room(1, 2), room(4, 8)}, 50},
      {{room(3, 3), room(0, 0), room(5, 5)}, 100},
      {{room(9, 10), room(10, 10)}, 95},
  };
  for (const Case& c : cases) EXPECT_EQ(gameplay::houseShare(c.rooms), c.share);
}

TEST(RoomJobs, APointIsInTheFirstRoomWhoseFloorHoldsItSoTheGardenComesLast) {
  const std::vector<RoomJobs> rooms = {{"Hall", -2, 0, 2, 12, 0, 1},
                                       {"TV Lounge", -9, 0, -2, 6, 0, 1},
                                       {"Garden", -14, -12, 14, 16, 0, 1}};
  struct Case {
    float x, z;
    int room;
  } cases[] = {{0, 5, 0}, {-5.5f, 3, 1}, {0, -2.5f, 2}, {-2, 3, 0}, {-9, 0, 1}, {13, 15, 2}, {20, 0, -1}, {0, -13, -1}};
  for (const Case& c : cases) EXPECT_EQ(gameplay::roomAt(rooms, c.x, c.z), c.room) << c.x << ", " << c.z;
}

TEST(RoomJobs, TheTextsNameTheRoomAndItsShare) {
  const std::vector<RoomJobs> rooms = {{"Kitchen", 0, 0, 1, 1, 1, 3}, {"Garden", 0, 0, 1, 1, 3, 3}};
  EXPECT_EQ(gameplay::bannerText(rooms[0]), "Kitchen  33 %");
  EXPECT_EQ(gameplay::overviewText(rooms), "Kitchen  33 %\nGarden  100 %\nWhole house  66 %");
  EXPECT_EQ(gameplay::celebrationText(rooms[1]), "Garden is done!");
}

}  // namespace
}  // namespace renovo::test
