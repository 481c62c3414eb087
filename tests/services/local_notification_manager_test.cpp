/*
 * Drives `LocalNotificationManager` against the desktop notification service, with a database file
 * in a temporary directory and a simulated local clock. `SetUpNotifications` clears the old
 * schedule at once and sends the new one five seconds of game time later, with titles 36 hours
 * apart. The delay belongs to a manager in the scene, so leaving the scene drops it, while what
 * has been sent lives on in the file. The last test reads that file through a second connection to
 * see which states of the schedule another reader can meet.
 */
#include "services/local_notification_manager.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "device/desktop_notifications.hpp"
#include "device/sqlite_notification_store.hpp"
#include "device/simulated_local_clock.hpp"
#include "device/device_test_support.hpp"
#include "platform/services.hpp"
#include "platform/time.hpp"
#include "services/classes.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

using studio::LocalNotificationManager;

constexpr std::int64_t kHour = 3600;

class LocalNotificationManagerTest : public WorldTest {
 protected:
  // The order matters: the clock reads the world's real time, the service refers to the clock, and
  // `Services` gets pointers to both.
  void SetUp() override {
    WorldTest::SetUp();
    studio::registerStudioServiceClasses();
    parseIsoText("2024-05-01T10:00:00", start);
    clock = std::make_unique<device::SimulatedLocalClock>(start, [this] { return world->clock().realTime; });
    service = std::make_unique<device::DesktopNotifications>(dir.file("notifications.sqlite"), *clock);
    saved = Services::current();
    Services s = saved;
    s.clock = clock.get();
    s.notifications = service.get();
    Services::install(s);
  }
  // The world goes while the test's service is still installed, so objects that reach for it
  // during teardown find a live one.
  void TearDown() override {
    WorldTest::TearDown();
    Services::install(saved);
  }
  void runFor(double seconds) {
    const double end = world->clock().gameTime + seconds;
    while (world->clock().gameTime < end - 1e-9) world->frame();
  }
  // Fire times as seconds after `start`.
  std::vector<std::int64_t> fireOffsets() {
    // Offsets from `start` make the expected times plain sums, such as 5 + 36 * 3600 = 129605 for
    // a first title set up at second 0.
    std::vector<std::int64_t> out;
    for (const auto& s : service->scheduledNotifications())
      out.push_back(secondsSinceEpoch(s.notification.fireTime) - secondsSinceEpoch(start));
    return out;
  }
  std::int64_t secondsNow() { return secondsSinceEpoch(clock->now()) - secondsSinceEpoch(start); }
  // The channel is registered first because the notification is sent to it by id. It is due at
  // `start`, but stays listed as long as nothing calls `deliverDue`.
  void scheduleOld() {
    service->registerChannel(LocalNotificationManager::channel());
    service->sendNotification(LocalNotificationManager::notification("old", "old", start), "Vantors_Channel");
  }

  // Members are destroyed in reverse order: the service before the clock it refers to, and the
  // directory with the database after both.
  device::testing::TempDir dir;
  LocalDateTime start;
  std::unique_ptr<device::SimulatedLocalClock> clock;
  std::unique_ptr<device::DesktopNotifications> service;
  Services saved;
};

TEST_F(LocalNotificationManagerTest, ClearsAtOnceAndFiveSecondsLaterSchedulesEachTitleOneAndAHalfDaysApart) {
  scheduleOld();
  runFor(2);
  // Taken right before the call, as the fire times count from the moment of sending, five seconds
  // after it.
  const std::int64_t t = secondsNow();
  LocalNotificationManager::SharedInstance()->SetUpNotifications({"Sweep", "Paint", "Sell"},
                                                                 {"Dust waits", "Walls wait", "Junk waits"});
  // No frame has run since the call, so the clearing happens inside it and not with the later
  // sending.
  EXPECT_TRUE(service->scheduledNotifications().empty());
  // 4.9 and then 0.2 seconds put one check on each side of the five second delay.
  runFor(4.9);
  EXPECT_TRUE(service->scheduledNotifications().empty());
  runFor(0.2);
  EXPECT_EQ(fireOffsets(), (std::vector<std::int64_t>{t + 5 + 36 * kHour, t + 5 + 72 * kHour, t + 5 + 108 * kHour}));

  const auto scheduled = service->scheduledNotifications();
  ASSERT_EQ(scheduled.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const LocalNotification& n = scheduled[i].notification;
    EXPECT_EQ(scheduled[i].channelId, "Vantors_Channel");
    EXPECT_EQ(n.smallIcon, "my_custom_icon_id");
    EXPECT_EQ(n.repeatIntervalSeconds, 0);
    EXPECT_FALSE(n.shouldAutoCancel);
    EXPECT_TRUE(n.largeIcon.empty());
  }
  EXPECT_EQ(scheduled[1].notification.title, "Paint");
  EXPECT_EQ(scheduled[1].notification.text, "Walls wait");
}

TEST_F(LocalNotificationManagerTest, RegistersTheStudioChannelWithItsTabledValues) {
  LocalNotificationManager::SharedInstance()->SetUpNotifications({}, {});
  runFor(5.1);
  const auto channels = service->channels();
  ASSERT_EQ(channels.size(), 1u);
  // Fields not set here keep their defaults and are compared as well, so a channel with anything
  // more set would fail.
  NotificationChannel want;
  want.id = "Vantors_Channel";
  want.name = "Vantors Channel";
  want.description = "Game Notifications";
  want.importance = 3;
  EXPECT_EQ(channels[0], want);
}

// The first set is called for at 0 and sent at 5, the second called for at 3 and sent at 8. The
// clearing at 3 finds nothing of the first set yet, and sending clears nothing, so both remain.
TEST_F(LocalNotificationManagerTest, ASecondCallWithinFiveSecondsCancelsBeforeTheFirstSetIsSentAndBothSetsEndUpScheduled) {
  LocalNotificationManager* manager = LocalNotificationManager::SharedInstance();
  manager->SetUpNotifications({"a1", "a2"}, {"x", "y"});
  runFor(3);
  manager->SetUpNotifications({"b1"}, {"z"});
  runFor(2.1);
  std::vector<std::string> titles;
  for (const auto& s : service->scheduledNotifications()) titles.push_back(s.notification.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"a1", "a2"}));
  runFor(3);
  titles.clear();
  for (const auto& s : service->scheduledNotifications()) titles.push_back(s.notification.title);
  // Listed by fire time: a1 at 36 h + 5 s, b1 at 36 h + 8 s, a2 at 72 h + 5 s.
  EXPECT_EQ(titles, (std::vector<std::string>{"a1", "b1", "a2"}));
}

TEST_F(LocalNotificationManagerTest, AnEmptyArrayClearsTheOldOnesAndSchedulesNothing) {
  scheduleOld();
  Log::clearCapture();
  LocalNotificationManager::SharedInstance()->SetUpNotifications({}, {});
  runFor(6);
  EXPECT_TRUE(service->scheduledNotifications().empty());
  EXPECT_TRUE(Log::captured().empty());
}

TEST_F(LocalNotificationManagerTest, FewerDescriptionsThanTitlesScheduleThePairsThatExistAndSaySoOnce) {
  LocalNotificationManager::SharedInstance()->SetUpNotifications({"a", "b", "c"}, {"x"});
  // Cleared after the call, so the one line expected must come from the delayed part, when the
  // pairs are made.
  Log::clearCapture();
  runFor(5.1);
  EXPECT_EQ(fireOffsets().size(), 1u);
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"LocalNotificationManager.SetUpNewNotification: 3 titles but 1 "
                                                      "descriptions; only the first 1 are scheduled"});
}

TEST_F(LocalNotificationManagerTest, TheDelayIsGameTimeAndLeavingTheSceneWithinItSchedulesNothing) {
  LocalNotificationManager* manager = LocalNotificationManager::SharedInstance();
  EXPECT_EQ(manager->gameObject().name(), "LocalNotificationManager");
  manager->SetUpNotifications({"a"}, {"x"});
  Time::setTimeScale(0);
  runFor(0);
  // Ten seconds' worth of frames at 60 a second, counted because game time does not move at scale
  // zero.
  for (int i = 0; i < 600; ++i) world->frame();
  EXPECT_TRUE(service->scheduledNotifications().empty());
  Time::setTimeScale(1);
  // The manager belongs to the scene and goes with it, along with the delay still running. The six
  // seconds after this would have been enough for it to send.
  world->newEmptyScene("menu again");
  runFor(6);
  EXPECT_TRUE(service->scheduledNotifications().empty());
  // The next scene gets a manager of its own.
  EXPECT_NE(LocalNotificationManager::SharedInstance(), nullptr);
  EXPECT_EQ(LocalNotificationManager::SharedInstance()->gameObject().scene(), world->activeScene());
}

TEST_F(LocalNotificationManagerTest, TheScheduleSurvivesARestartAndComesDueOnTheLocalClock) {
  LocalNotificationManager::SharedInstance()->SetUpNotifications({"Sweep"}, {"Dust waits"});
  runFor(5.1);
  const std::string path = dir.file("notifications.sqlite");
  Services s = Services::current();
  // The service is taken out of `Services` before it is destroyed, or the manager could follow a
  // dead pointer. Closing it also leaves the file to the second service, which stands for the next
  // run.
  s.notifications = nullptr;
  Services::install(s);
  service.reset();

  device::DesktopNotifications restarted(path, *clock);
  ASSERT_EQ(restarted.scheduledNotifications().size(), 1u);
  Log::clearCapture();
  // The notification is due 36 hours after sending at about second 5, and now is about 5.1. This
  // jump stops some ten seconds short, and the next one passes the due time.
  clock->jump(36 * kHour - 10);
  restarted.deliverDue();
  EXPECT_TRUE(Log::captured().empty());
  clock->jump(10);
  restarted.deliverDue();
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"Notification: Sweep: Dust waits"});
  EXPECT_TRUE(restarted.scheduledNotifications().empty());
}

// The service as the manager uses it, with a look at the file after every call: what
// another reader (the notifications command, the next run) would find at that moment.
struct PeekingService final : LocalNotificationService {
  // A reference: the wrapped service belongs to the fixture and must outlive this wrapper.
  LocalNotificationService& inner;
  std::function<void()> peek;
  PeekingService(LocalNotificationService& service, std::function<void()> look) : inner(service), peek(look) {}
  // The look comes after the inner call has returned, so it sees what that call left in the file.
  void cancelAllNotifications() override {
    inner.cancelAllNotifications();
    peek();
  }
  void registerChannel(const NotificationChannel& c) override {
    inner.registerChannel(c);
    peek();
  }
  // Called once for each title, which makes the looks fall between the single sends, where a
  // half-written schedule would show.
  int sendNotification(const LocalNotification& n, const std::string& channelId) override {
    const int id = inner.sendNotification(n, channelId);
    peek();
    return id;
  }
  // Reading changes nothing in the file, so the two queries pass through without a look.
  std::vector<ScheduledNotification> scheduledNotifications() override { return inner.scheduledNotifications(); }
  std::vector<NotificationChannel> channels() override { return inner.channels(); }
};

// The parameter is the number of titles to schedule.
class ScheduleInOneTransaction : public LocalNotificationManagerTest, public ::testing::WithParamInterface<int> {
 protected:
  // Opens the file anew each time, read-only, so it sees what has been committed and not what the
  // writing service still holds. A list equal to the last one is skipped, which turns `seen` into
  // the sequence of changes.
  void look() {
    device::SqliteNotificationStore reader(dir.file("notifications.sqlite"), /*readOnly=*/true);
    std::vector<std::string> titles;
    for (const auto& s : reader.scheduled()) titles.push_back(s.notification.title);
    if (seen.empty() || seen.back() != titles) seen.push_back(titles);
  }
  std::vector<std::vector<std::string>> seen;
};

TEST_P(ScheduleInOneTransaction, AnotherReaderSeesNoneOfTheNewScheduleUntilItSeesAllOfIt) {
  // Delivered once a frame, as a session does.
  world->addStageHook(engine::Stage::Input, [this] { service->deliverDue(); });
  // Due in 24 hours, so the delivery in each frame does not remove it during the few seconds of
  // the test.
  service->registerChannel(LocalNotificationManager::channel());
  service->sendNotification(LocalNotificationManager::notification("old", "old", addSeconds(start, 24 * kHour)),
                            "Vantors_Channel");
  world->frame();
  // The first write's file is made on a thread of its own; the looks start once it holds "old".
  service->store().commit();
  PeekingService peeking(*service, [this] { look(); });
  Services s = Services::current();
  s.notifications = &peeking;
  Services::install(s);
  std::vector<std::string> titles, texts;
  for (int i = 0; i < GetParam(); ++i) {
    titles.push_back("Reminder " + std::to_string(i));
    texts.push_back("Come back " + std::to_string(i));
  }
  look();
  LocalNotificationManager::SharedInstance()->SetUpNotifications(titles, texts);
  // Six seconds at 60 frames each, past the five second delay. The look after each frame also
  // catches a change that reaches the file outside a service call.
  for (int frame = 0; frame < 6 * 60; ++frame) {
    world->frame();
    look();
  }
  // The old one, then cleared, then (with anything to schedule) every new one at once.
  std::vector<std::vector<std::string>> want{{"old"}, {}};
  // With three titles a partial write would add a state such as {"Reminder 0"} and fail. With none
  // the list just stays empty, which is not recorded twice.
  if (!titles.empty()) want.push_back(titles);
  EXPECT_EQ(seen, want);
  EXPECT_EQ(service->scheduledNotifications().size(), titles.size());
}

INSTANTIATE_TEST_SUITE_P(Titles, ScheduleInOneTransaction, ::testing::Values(0, 1, 3, 12));

}  // namespace
}  // namespace renovo::test
