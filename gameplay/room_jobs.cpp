/*
 * Turns job counts into whole percents and screen lines, and finds the room under a point. The
 * texts get their figures from shareOf and houseShare, so rounding is decided in one place.
 */
#include "gameplay/room_jobs.hpp"

namespace renovo::gameplay {

int shareOf(int done, int total) {
  if (total <= 0) return 100;
  if (done <= 0) return 0;
  if (done >= total) return 100;
  // Integer maths, so that 2 of 3 reads 66 rather than what a float rounds to.
  return static_cast<int>(static_cast<long long>(done) * 100 / total);
}

int houseShare(const std::vector<RoomJobs>& rooms) {
  int done = 0, total = 0;
  for (const RoomJobs& r : rooms) {
    // Held to the room's total: with 5 jobs, done 7 adds 5 and done -2 adds 0, so no room makes up
    // for another's open jobs.
    done += r.done < r.total ? (r.done > 0 ? r.done : 0) : r.total;
    total += r.total > 0 ? r.total : 0;
  }
  return shareOf(done, total);
}

int roomAt(const std::vector<RoomJobs>& rooms, float x, float z) {
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    const RoomJobs& r = rooms[i];
    // Borders count as inside, so a point on a shared edge goes to the earlier room.
    if (x >= r.minX && x <= r.maxX && z >= r.minZ && z <= r.maxZ) return static_cast<int>(i);
  }
  return -1;
}

std::string bannerText(const RoomJobs& room) { return room.name + "  " + std::to_string(shareOf(room)) + " %"; }

std::string overviewText(const std::vector<RoomJobs>& rooms) {
  std::string out;
  for (const RoomJobs& r : rooms) out += r.name + "  " + std::to_string(shareOf(r)) + " %\n";
  return out + "Whole house  " + std::to_string(houseShare(rooms)) + " %";
}

std::string celebrationText(const RoomJobs& room) { return room.name + " is done!"; }

}  // namespace renovo::gameplay
