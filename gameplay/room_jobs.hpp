#pragma once
// The rules of the house's progress: each room's jobs (litter, dirt and grass cleared,
// walls and floors finished, junk sold) all count the same; a room's share is the part
// done, in whole percent, and reads 100 only once every job is done.
#include <string>
#include <vector>

namespace renovo::gameplay {

struct RoomJobs {
  std::string name;
  // The room's floor, on the ground plane: x and z from min to max.
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  int done = 0;
  int total = 0;
};

// Percent done, rounded down; a room with nothing to do is done.
int shareOf(int done, int total);
inline int shareOf(const RoomJobs& room) { return shareOf(room.done, room.total); }
// The whole house: every job of every room, each counting once.
int houseShare(const std::vector<RoomJobs>& rooms);

// The first room whose floor holds the point, or -1. A room that holds others (the
// garden round the house) comes after them.
int roomAt(const std::vector<RoomJobs>& rooms, float x, float z);

// What the screen shows: the banner on entering a room, the line of each room on the
// pause panel's overview and the celebration.
std::string bannerText(const RoomJobs& room);
std::string overviewText(const std::vector<RoomJobs>& rooms);
std::string celebrationText(const RoomJobs& room);

}  // namespace renovo::gameplay
