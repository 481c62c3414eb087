/*
 * Tracks how many of each room's jobs are done, and shows a banner for the room the player is in
 * and a celebration when a room reaches 100. Start turns the configured corners into rooms_, and
 * the first update takes a silent baseline in shares. Later updates recount every recountSeconds,
 * compare the new shares with the old ones, then look up the player's room and run down the banner
 * and celebration timers. Surface jobs are read from the settings store and remembered once done;
 * other jobs are judged by the state of their objects.
 */
#include "gameplay/house_progress.hpp"

#include <cmath>

#include "gameplay/interactable_item.hpp"
#include "gameplay/references.hpp"
#include "gameplay/surface_finish.hpp"
#include "platform/game_object.hpp"
#include "platform/scene_faults.hpp"
#include "platform/services.hpp"
#include "platform/time.hpp"

namespace renovo::gameplay {

namespace {

constexpr const char* Operation = "House_Progress";

// An empty reference is passed over, so the counting works without a banner or celebration, and
// setActive is called only when the state really changes.
void show(const Ref<GameObject>& object, bool on) {
  if (object && object->activeSelf() != on) object->setActive(on);
}

}  // namespace

void House_Progress::start() {
  rooms_.clear();
  if (roomMin.size() != rooms.size() || roomMax.size() != rooms.size()) {
    reportMissing(Operation, std::to_string(rooms.size()) + " rooms but " + std::to_string(roomMin.size()) + " and " +
                                 std::to_string(roomMax.size()) + " floor corners; no progress is shown");
    // With rooms emptied, the loop below makes no room and never indexes the corner lists past
    // their ends.
    rooms.clear();
  }
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    RoomJobs r;
    r.name = rooms[i];
    // The two corners may be given in either order: x values of 5 and -2 become minX -2 and maxX
    // 5.
    r.minX = std::fmin(roomMin[i].x, roomMax[i].x), r.maxX = std::fmax(roomMin[i].x, roomMax[i].x);
    r.minZ = std::fmin(roomMin[i].z, roomMax[i].z), r.maxZ = std::fmax(roomMin[i].z, roomMax[i].z);
    rooms_.push_back(r);
  }
  if (jobRooms.size() != jobs.size()) {
    reportMissing(Operation, std::to_string(jobs.size()) + " jobs but " + std::to_string(jobRooms.size()) +
                                 " rooms for them; only the jobs with a room count");
  }
  std::size_t unnamed = 0;
  for (const Ref<GameObject>& job : jobs) unnamed += !job;
  if (unnamed > 0)
    reportMissing(Operation, std::to_string(unnamed) + " of the jobs name no object; they are not counted");
  surfaceDone_.assign(jobs.size(), false);
  show(banner, false);
  show(celebration, false);
  // An empty shares list is what makes the next update take the baseline count when there are
  // rooms.
  shares.clear();
}

// The job must name an object, which recount checks first. A switched-off object is done whatever
// its kind; otherwise a surface is judged by its recorded finish and anything else by its item's
// isDisable.
bool House_Progress::jobDone(std::size_t job, bool readFinishes) {
  GameObject* object = jobs[job].get();
  // Switched off: cleared or sold (a loaded game switches off what was).
  if (!object->activeSelf()) return true;
  auto* item = object->getComponent<Interactable_Item>();
  const SurfaceKind* surface = surfaceTagged(object->tag());
  if (!surface) return item && item->isDisable;
  // A surface once found done stays done without another look at the store, and a pending one is
  // looked up only when readFinishes is set.
  if (surfaceDone_[job] || !readFinishes) return surfaceDone_[job];
  if (!item) return false;
  SettingsStore* store = Services::current().settings;
  if (!store) {
    reportMissingOnce(reported_, Operation, "there is no settings store to read the finishes from");
    return false;
  }
  surfaceDone_[job] = readSurfaceFinish(*store, surface->surface, item->itemNumber).changed == 1;
  return surfaceDone_[job];
}

void House_Progress::recount() {
  const unsigned recorded = surfaceFinishesRecorded();
  // The store is read again only when the number of recorded finishes has moved since the last
  // recount. The very first count reads it regardless, so finishes already in the store are seen
  // even if the two numbers happen to match.
  const bool readFinishes = !readOnce_ || recorded != finishesRead_;
  readOnce_ = true;
  finishesRead_ = recorded;
  for (RoomJobs& r : rooms_) r.done = r.total = 0;
  const std::size_t count = std::min(jobs.size(), jobRooms.size());
  for (std::size_t j = 0; j < count; ++j) {
    const int at = jobRooms[j];
    // A job skipped here adds to neither done nor total, so it cannot hold its room below 100. The
    // negative test must come before the cast, which would turn -1 into a huge index.
    if (at < 0 || static_cast<std::size_t>(at) >= rooms_.size() || !jobs[j]) continue;
    RoomJobs& r = rooms_[static_cast<std::size_t>(at)];
    ++r.total;
    if (jobDone(j, readFinishes)) ++r.done;
  }
  if (overview) overview->text = overviewText(rooms_);
}

void House_Progress::update() {
  // Unscaled time keeps the recounts, banner and confetti running when the game's time scale is
  // zero.
  const float dt = static_cast<float>(Time::unscaledDeltaTime());
  recountIn_ -= dt;
  if (shares.size() != rooms_.size()) {
    // The first count, once every start (the saved game's load among them) has run, is
    // where the house stands: nothing is celebrated for it.
    recount();
    for (const RoomJobs& r : rooms_) shares.push_back(shareOf(r));
    houseShare = gameplay::houseShare(rooms_);
    recountIn_ = recountSeconds;
  } else if (recountIn_ <= 0) {
    recountIn_ = recountSeconds;
    recount();
    for (std::size_t i = 0; i < rooms_.size(); ++i) {
      const int now = shareOf(rooms_[i]);
      // Acting only on a change means a room that goes from 75 to 100 is celebrated once; if its
      // share drops and returns to 100, it is celebrated again.
      if (now == shares[i]) continue;
      const bool finished = now == 100;
      shares[i] = now;
      if (finished) celebrate(static_cast<int>(i));
      // Progress in a room the player is not in updates its share without raising the banner.
      if (static_cast<int>(i) == room) showBanner(room);
    }
    houseShare = gameplay::houseShare(rooms_);
  }

  References* refs = References::sharedInstance.get();
  if (GameObject* player = refs ? refs->player.get() : nullptr) {
    const Vec3 at = player->transform().position();
    const int here = roomAt(rooms_, at.x, at.z);
    if (here != room) {
      room = here;
      // Stepping out of every room shows nothing new; a banner already up runs out its time.
      if (room >= 0) showBanner(room);
    }
  }

  // The timer is reduced only while above zero, so the banner is hidden once: 0.01 left and a
  // 0.016 frame give -0.006, and the next frame skips this.
  if (bannerLeft_ > 0 && (bannerLeft_ -= dt) <= 0) show(banner, false);
  if (celebrationLeft_ > 0) {
    moveConfetti(dt);
    if ((celebrationLeft_ -= dt) <= 0) show(celebration, false);
  }
}

// The index must be a valid one for rooms_. Calling again while the banner is up replaces the text
// and starts its full time anew.
void House_Progress::showBanner(int at) {
  if (bannerLabel) bannerLabel->text = bannerText(rooms_[static_cast<std::size_t>(at)]);
  show(banner, true);
  bannerLeft_ = bannerSeconds;
}

// If two rooms finish in the same recount, the later one's text replaces the earlier one's and the
// time starts again.
void House_Progress::celebrate(int at) {
  if (celebrationLabel) celebrationLabel->text = celebrationText(rooms_[static_cast<std::size_t>(at)]);
  if (celebration) {
    // The confetti starts again from the top.
    Transform& t = celebration->transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
      if (auto* piece = t.child(i)->gameObject().getComponent<RectLayout>()) piece->anchoredPosition.y = 0;
  }
  show(celebration, true);
  celebrationLeft_ = celebrationSeconds;
  auto* source = getComponent<AudioSource>();
  if (cheer && source) source->playOneShot(cheer);
}

void House_Progress::moveConfetti(float dt) {
  if (!celebration) return;
  Transform& t = celebration->transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    auto* piece = t.child(i)->gameObject().getComponent<RectLayout>();
    // A text child has no business falling; only images are confetti.
    if (!piece || !t.child(i)->gameObject().getComponent<Image>()) continue;
    // Four speeds repeat by child index: 140, 185, 230 and 275 units a second, so child 6 falls at
    // 230.
    const float speed = 140.0f + 45.0f * static_cast<float>(i % 4);
    piece->anchoredPosition.y -= speed * dt;
    // The time left drives the sway, at most 30 units a second either way, and adding the index
    // puts neighbouring pieces out of step.
    piece->anchoredPosition.x += std::sin(celebrationLeft_ * 4 + static_cast<float>(i)) * 30.0f * dt;
  }
}

// The description is built on the first call and reused after that. The values worked out at run
// time (room, shares and houseShare) are registered as read-only, apart from the configurable
// fields.
const ClassInfo& House_Progress::staticClass() {
  static const ClassInfo& info = ClassBuilder<House_Progress>("House_Progress")
                                     .field("rooms", &House_Progress::rooms)
                                     .field("roomMin", &House_Progress::roomMin)
                                     .field("roomMax", &House_Progress::roomMax)
                                     .field("jobs", &House_Progress::jobs)
                                     .field("jobRooms", &House_Progress::jobRooms)
                                     .field("banner", &House_Progress::banner)
                                     .field("bannerLabel", &House_Progress::bannerLabel)
                                     .field("overview", &House_Progress::overview)
                                     .field("celebration", &House_Progress::celebration)
                                     .field("celebrationLabel", &House_Progress::celebrationLabel)
                                     .field("cheer", &House_Progress::cheer)
                                     .field("bannerSeconds", &House_Progress::bannerSeconds)
                                     .field("celebrationSeconds", &House_Progress::celebrationSeconds)
                                     .field("recountSeconds", &House_Progress::recountSeconds)
                                     .readOnly("room", &House_Progress::room)
                                     .readOnly("shares", &House_Progress::shares)
                                     .readOnly("houseShare", &House_Progress::houseShare)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
