#pragma once
// How far the house has come, for the player to see: the room the player stands in and
// its share of jobs done on a banner for a few seconds (on entering it and when the share
// changes), every room's share and the whole house's on the pause panel, and a short
// celebration when a room reaches 100 %. It only reads the house: the items' states and
// the surfaces' finish records; it writes nothing to the save or the settings store.
#include <memory>
#include <string>
#include <vector>

#include "gameplay/room_jobs.hpp"
#include "platform/audio.hpp"
#include "platform/math.hpp"
#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo::gameplay {

class House_Progress : public Component {
  RENOVO_COMPONENT(House_Progress)

  // The rooms by name, their floors from roomMin to roomMax (y unused); a room that holds
  // others comes after them.
  std::vector<std::string> rooms;
  std::vector<Vec3> roomMin, roomMax;
  // Every job, and the room (its index in `rooms`) it belongs to: an item to clear or sell
  // is done once it is off or disabled; a wall or floor once its finish says changed. A job
  // that names no object is not counted.
  std::vector<Ref<GameObject>> jobs;
  std::vector<int> jobRooms;

  Ref<GameObject> banner;  // shown for bannerSeconds; its text is bannerLabel
  Ref<Text> bannerLabel;
  Ref<Text> overview;            // on the pause panel
  Ref<GameObject> celebration;   // shown for celebrationSeconds; its children are confetti
  Ref<Text> celebrationLabel;
  std::shared_ptr<AudioClip> cheer;  // played on the celebration through this object's AudioSource
  float bannerSeconds = 3;
  float celebrationSeconds = 3;
  float recountSeconds = 0.2f;  // how often the jobs are counted

  // The rooms with their jobs counted at the latest recount.
  const std::vector<RoomJobs>& roomJobs() const { return rooms_; }

 protected:
  void start() override;
  void update() override;

 private:
  // The finish records are read only when one has been recorded since the last read.
  void recount();
  bool jobDone(std::size_t job, bool readFinishes);
  void showBanner(int room);
  void celebrate(int room);
  void moveConfetti(float dt);

  std::vector<RoomJobs> rooms_;
  std::vector<bool> surfaceDone_;  // a finished surface stays finished
  unsigned finishesRead_ = 0;      // surfaceFinishesRecorded() at the last read
  bool readOnce_ = false;
  std::vector<int> shares;         // each room's share at the latest recount
  int room = -1;                   // the room the player stands in, -1 for none
  int houseShare = 0;
  float bannerLeft_ = 0, celebrationLeft_ = 0, recountIn_ = 0;
  bool reported_ = false;
};

}  // namespace renovo::gameplay
