// The progress the player sees, on the shipped house: every room's jobs are its own, and
// finishing a room's last job shows its share at 100 % and celebrates it once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/classes.hpp"
#include "engine/core/world.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/house_progress.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/references.hpp"
#include "gameplay/surface_finish.hpp"
#include "platform/audio.hpp"
#include "platform/services.hpp"
#include "services/classes.hpp"
#include "support/log_lines.hpp"
#include "support/memory_services.hpp"

namespace renovo::test {
namespace {

using gameplay::House_Progress;
using gameplay::Interactable_Item;

// Runs the shipped scene against settings in memory. `progress` points into the loaded world, is
// set by load() and is valid until TearDown; the test with broken lists builds its own scene and
// leaves it null.
class HouseProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    gameplay::registerGameplayClasses();
    ads::registerAdsClasses();
    studio::registerStudioServiceClasses();
    saved = installMemorySettings(settings);
  }
  void TearDown() override {
    world.reset();
    Services::install(saved);
  }
  // `firstFrame`: the first frame runs, after which the rooms are counted.
  void load(bool firstFrame = true) {
    // A failed ASSERT here leaves only this helper, not the test that called it.
    world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content");
    ASSERT_TRUE(world->loadSceneNow(1));
    if (firstFrame) world->runFrames(1);
    GameObject* o = world->find("House Progress");
    ASSERT_NE(o, nullptr);
    progress = o->getComponent<House_Progress>();
    ASSERT_NE(progress, nullptr);
  }
  int roomNamed(const std::string& name) const {
    // Gives -1 for an unknown name, which callers must rule out before using the result as an
    // index.
    for (std::size_t i = 0; i < progress->rooms.size(); ++i)
      if (progress->rooms[i] == name) return static_cast<int>(i);
    return -1;
  }
  // Every job of the room done as the game does it: a surface's finish recorded, an item off.
  void finishRoom(int room, std::size_t leaveOut = SIZE_MAX) {
    // The default SIZE_MAX equals no index, so nothing is left out. Jobs done already are simply
    // done again, which lets a test call this twice for one room.
    for (std::size_t j = 0; j < progress->jobs.size(); ++j) {
      if (progress->jobRooms[j] != room || j == leaveOut) continue;
      GameObject* o = progress->jobs[j].get();
      // A surface counts through the settings, under its surface and item number, and its object
      // is left as it is; other jobs count by their object being switched off.
      if (const auto* kind = gameplay::surfaceTagged(o->tag()))
        gameplay::recordSurfaceFinish(settings, kind->surface, o->getComponent<Interactable_Item>()->itemNumber, 1, 0);
      else
        o->setActive(false);
    }
  }
  // Keeps the highest index that matches. A room without jobs gives SIZE_MAX, which finishRoom
  // would take as leaving nothing out.
  std::size_t lastJobOf(int room) const {
    std::size_t last = SIZE_MAX;
    for (std::size_t j = 0; j < progress->jobs.size(); ++j)
      if (progress->jobRooms[j] == room) last = j;
    return last;
  }

  MemorySettings settings;
  Services saved;
  std::unique_ptr<engine::World> world;
  House_Progress* progress = nullptr;
};

TEST_F(HouseProgress, EveryJobStandsInItsOwnRoomAndIsSomethingToClearFinishOrSell) {
  load();
  // The two lists run in parallel: job j belongs to the room numbered jobRooms[j].
  ASSERT_EQ(progress->jobs.size(), progress->jobRooms.size());
  ASSERT_EQ(progress->rooms.back(), "Garden");
  std::vector<int> perRoom(progress->rooms.size());
  for (std::size_t j = 0; j < progress->jobs.size(); ++j) {
    GameObject* o = progress->jobs[j].get();
    ASSERT_NE(o, nullptr) << "job " << j;
    const int room = progress->jobRooms[j];
    ASSERT_GE(room, 0);
    ASSERT_LT(room, static_cast<int>(progress->rooms.size()));
    ++perRoom[static_cast<std::size_t>(room)];
    SCOPED_TRACE(o->name() + " in " + progress->rooms[static_cast<std::size_t>(room)]);
    const Vec3 at = o->transform().position();
    const auto& rooms = progress->roomJobs();
    // The room is looked up from x and z alone, so a job's height plays no part in where it
    // counts.
    EXPECT_EQ(gameplay::roomAt(rooms, at.x, at.z), room);
    const std::string& tag = o->tag();
    const bool clear = tag == "garbage" || tag == "dirt" || tag == "grass";
    const bool finish = tag == "wall" || tag == "floor";
    auto* item = o->getComponent<Interactable_Item>();
    // Furniture is a job only when it can be sold; a moveable thing without the sale flag fails
    // the check below.
    const bool sell = tag == "moveable" && item && item->isSaleAble;
    EXPECT_TRUE(clear || finish || sell) << tag;
  }
  // A room without jobs would have no last job to finish and so nothing to celebrate.
  for (std::size_t r = 0; r < perRoom.size(); ++r) EXPECT_GT(perRoom[r], 0) << progress->rooms[r];
}

TEST_F(HouseProgress, ARoomsLastJobCelebratesItOnceButARoomFinishedBeforeTheGameStartsDoesNot) {
  // No frame has run yet, so the kitchen's finishes below are stored before the rooms are first
  // counted.
  load(false);
  const int kitchen = roomNamed("Kitchen"), washroom = roomNamed("Washroom");
  ASSERT_GE(kitchen, 0);
  ASSERT_GE(washroom, 0);
  // The kitchen was finished in an earlier session: its finishes are in the store already.
  finishRoom(kitchen);
  world->runFrames(3);
  GameObject* done = world->find("Canvas/Room Done");
  ASSERT_NE(done, nullptr);
  EXPECT_FALSE(done->activeSelf());
  EXPECT_EQ(progress->roomJobs()[static_cast<std::size_t>(kitchen)].done,
            progress->roomJobs()[static_cast<std::size_t>(kitchen)].total);

  const std::size_t last = lastJobOf(washroom);
  // Does every washroom job except the one at index `last`.
  finishRoom(washroom, last);
  world->runFrames(30);
  EXPECT_FALSE(done->activeSelf()) << "one job is left";
  // The second call leaves nothing out, so the remaining job is the only change.
  finishRoom(washroom);
  world->runFrames(30);
  EXPECT_TRUE(done->activeSelf());
  EXPECT_EQ(world->find("Canvas/Room Done/Label")->getComponent<Text>()->text, "Washroom is done!");
  EXPECT_EQ(world->find("House Progress")->getComponent<AudioSource>()->lastClip(), "cheer");
  // Once the celebration is over it does not come back while the room stays done.
  world->runFrames(60 * 4);
  EXPECT_FALSE(done->activeSelf());
  world->runFrames(30);
  EXPECT_FALSE(done->activeSelf());
}

// Lists that do not fit together, from a broken scene: one line each, nothing shown for what
// cannot be placed, and the jobs that can be counted still are.
TEST_F(HouseProgress, ListsThatDoNotFitTogetherAreNamedOnceAndCountNothingTheyCannotPlace) {
  world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content");
  world->newEmptyScene("broken");
  auto make = [&](const std::string& name) { return world->createObject(name, *world->activeScene(), nullptr); };
  GameObject* litter = make("Litter");
  litter->addComponent<Interactable_Item>();
  // `rooms` is the expected length of roomJobs() and `counted` the sum of its totals. In the
  // second case the first job goes to room 1 and the second has no room, so one counts. In the
  // third, room 7 is outside 0 to 1 and the null job is dropped, which again leaves one.
  struct Case {
    const char* what;
    std::vector<Vec3> mins;
    std::vector<Ref<GameObject>> jobs;
    std::vector<int> jobRooms;
    const char* line;
    std::size_t rooms;
    int counted;
  } cases[] = {
      {"floors short", {Vec3(0)}, {litter}, {0}, "House_Progress: 2 rooms but 1 and 2 floor corners; no progress is shown", 0, 0},
      {"a job without a room", {Vec3(0), Vec3(0)}, {litter, litter}, {1},
       "House_Progress: 2 jobs but 1 rooms for them; only the jobs with a room count", 2, 1},
      {"a room out of range and a job of nothing", {Vec3(0), Vec3(0)}, {litter, litter, nullptr}, {0, 7, 1},
       "House_Progress: 1 of the jobs name no object; they are not counted", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, because the captured lines are compared as a whole list of exactly
    // one.
    Log::clearCapture();
    GameObject* o = make(c.what);
    auto* p = o->addComponent<House_Progress>();
    p->rooms = {"A", "B"};
    p->roomMin = c.mins;
    p->roomMax = {Vec3(1), Vec3(1)};
    p->jobs = c.jobs;
    p->jobRooms = c.jobRooms;
    // Two frames, so that a line logged on each frame would appear twice and fail the comparison.
    world->runFrames(2);
    EXPECT_EQ(capturedStartingWith("House_Progress:"), std::vector<std::string>{c.line});
    ASSERT_EQ(p->roomJobs().size(), c.rooms);
    int counted = 0;
    for (const auto& r : p->roomJobs()) counted += r.total;
    EXPECT_EQ(counted, c.counted);
    // Switched off so that this case's component stays out of the next case's capture.
    o->setActive(false);
  }
}

}  // namespace
}  // namespace renovo::test
