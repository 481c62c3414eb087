// The shipped menu's profile and reminders: the picture buttons, markers and generated
// pictures match one to one, each button marks its own picture, and opening the menu sets
// its three reminders.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/classes.hpp"
#include "device/desktop_notifications.hpp"
#include "device/device_test_support.hpp"
#include "device/simulated_local_clock.hpp"
#include "engine/core/world.hpp"
#include "frontend/classes.hpp"
#include "frontend/menu_reminders.hpp"
#include "gameplay/classes.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/services.hpp"
#include "platform/transform.hpp"
#include "platform/ui.hpp"
#include "services/classes.hpp"
#include "services/user_profile_controller.hpp"
#include "support/memory_settings.hpp"

namespace renovo::test {
namespace {

using studio::UserProfileController;

// Opens the shipped menu on a simulated clock, with settings in memory and notifications in a
// temporary folder. SetUp plays one frame, so each test starts from a menu already running.
class MenuProfileContent : public ::testing::Test {
 protected:
  void SetUp() override {
    gameplay::registerGameplayClasses();
    frontend::registerFrontendClasses();
    ads::registerAdsClasses();
    studio::registerStudioServiceClasses();
    parseIsoText("2024-05-01T10:00:00", start);
    world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content");
    // The clock asks the world for its real time at each reading, so frames move it on. It must
    // not be read once TearDown has dropped the world.
    clock = std::make_unique<device::SimulatedLocalClock>(start, [this] { return world->clock().realTime; });
    notifications = std::make_unique<device::DesktopNotifications>(dir.file("notifications.sqlite"), *clock);
    saved = Services::current();
    Services s = saved;
    s.settings = &settings;
    s.clock = clock.get();
    s.notifications = notifications.get();
    // Installed before the scene loads, so the menu's components meet these services from their
    // first moment; the others stay as they were.
    Services::install(s);
    Log::setCaptureEnabled(true);
    Log::clearCapture();
    ASSERT_TRUE(world->loadSceneNow(0)) << (Log::captured().empty() ? "" : Log::captured().back());
    world->frame();
    auto all = findObjectsOfType<UserProfileController>(true);
    // The tests work through one profile pointer, so a second controller would leave it open which
    // one they check.
    ASSERT_EQ(all.size(), 1u);
    profile = all[0];
  }
  void TearDown() override {
    // The world is dropped while the test's services are still installed, and only then do the
    // earlier ones return.
    world.reset();
    Services::install(saved);
  }
  // Plays whole frames until the game time is reached, so it may end a little late but not early.
  // The 1e-9 keeps a rounding error from adding a frame. Game time has to be running, or the loop
  // would not end.
  void runFor(double seconds) {
    const double end = world->clock().gameTime + seconds;
    while (world->clock().gameTime < end - 1e-9) world->frame();
  }
  // Direct children only, in scene order; a child's index is its picture's number.
  static std::vector<GameObject*> childrenOf(GameObject& parent) {
    std::vector<GameObject*> out;
    for (Transform* c : parent.transform().children()) out.push_back(&c->gameObject());
    return out;
  }

  // Declared first and so destroyed last, after the notifications have let go of the database file
  // inside it.
  device::testing::TempDir dir;
  LocalDateTime start;
  MemorySettings settings;
  Services saved;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<device::SimulatedLocalClock> clock;
  std::unique_ptr<device::DesktopNotifications> notifications;
  UserProfileController* profile = nullptr;
};

// Buttons, markers and pictures are tied together by index alone: button 2 must show
// ProfilePictures/2 and switch on marker 2.
TEST_F(MenuProfileContent, EachPictureButtonShowsAndMarksItsOwnGeneratedPicture) {
  ASSERT_TRUE(profile->profilePicturesParent && profile->selectedPicturesParent);
  const auto buttons = childrenOf(*profile->profilePicturesParent);
  const auto markers = childrenOf(*profile->selectedPicturesParent);
  ASSERT_GE(buttons.size(), 6u);
  ASSERT_EQ(markers.size(), buttons.size());
  // No picture is left without a button.
  EXPECT_EQ(Resources::load<Sprite>("ProfilePictures/" + std::to_string(buttons.size())), nullptr);

  profile->picPanel->setActive(true);
  // Equal pixels fall together in the set, so it ends up smaller than the number of buttons if a
  // picture occurs twice under different names.
  std::set<std::vector<std::uint8_t>> distinct;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    auto* image = buttons[i]->getComponent<Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite, nullptr) << "not generated";
    EXPECT_EQ(image->sprite->name(), "ProfilePictures/" + std::to_string(i));
    EXPECT_GE(image->sprite->width(), 128);
    distinct.insert(image->sprite->pixels());

    auto* button = buttons[i]->getComponent<Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->press());
    // Checks every marker and not just the pressed one: after button 2, marker 1 from the round
    // before must be off again.
    for (std::size_t m = 0; m < markers.size(); ++m) EXPECT_EQ(markers[m]->activeSelf(), m == i) << "marker " << m;
  }
  EXPECT_EQ(distinct.size(), buttons.size()) << "two pictures are the same";
}

// A finger on a control reaches that control, not the frames, texts or dimmed screen over it.
TEST_F(MenuProfileContent, FingersReachTheFieldEachPictureAndTheProfileToggle) {
  // True only if a touch at the middle of the control lands on that very object, not on a child or
  // something drawn over it. A control without a layout counts as not reached.
  auto hits = [](GameObject& o) {
    auto* layout = o.getComponent<RectLayout>();
    return layout && EventSystem::hitTest(layout->screenRect().center()) == &o;
  };
  GameObject* slot = world->find("Canvas/Profile Slot");
  ASSERT_NE(slot, nullptr);
  // The slot is tested with the panel closed and then open, so the second result is the panel's
  // doing.
  profile->usernamePanel->setActive(false);
  EXPECT_TRUE(hits(*slot));
  profile->usernamePanel->setActive(true);
  EXPECT_FALSE(hits(*slot)) << "the name panel leaves the menu under it open to touches";
  EXPECT_TRUE(hits(profile->usernameInputField->gameObject()));
  profile->usernamePanel->setActive(false);
  profile->picPanel->setActive(true);
  const auto buttons = childrenOf(*profile->profilePicturesParent);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    profile->selectPicture(static_cast<int>(i));  // its own frame over it
    EXPECT_TRUE(hits(*buttons[i])) << buttons[i]->name();
  }
}

// The texts come from the component in the scene, so rewording a reminder there does not break the
// test.
TEST_F(MenuProfileContent, OpeningTheMenuSetsItsThreeRemindersFiveSecondsLater) {
  auto reminders = findObjectsOfType<frontend::Menu_Reminders>(true);
  ASSERT_EQ(reminders.size(), 1u);
  const auto& titles = reminders[0]->reminderTitles;
  ASSERT_EQ(titles.size(), 3u);
  ASSERT_EQ(reminders[0]->reminderTexts.size(), 3u);
  // SetUp has already played a frame, so this shows that the reminders wait instead of being set
  // at once.
  EXPECT_TRUE(notifications->scheduledNotifications().empty());
  // Just over the five seconds, leaving room for the last frame.
  runFor(5.1);
  const auto scheduled = notifications->scheduledNotifications();
  ASSERT_EQ(scheduled.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(scheduled[i].notification.title, titles[i]);
    EXPECT_EQ(scheduled[i].notification.text, reminders[0]->reminderTexts[i]);
    // Without this, a blank title would match a blank notification and pass.
    EXPECT_FALSE(titles[i].empty());
  }
}

}  // namespace
}  // namespace renovo::test
