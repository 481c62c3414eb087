/*
 * Exercises the SQLite store of channels and scheduled notifications, and the desktop service that
 * delivers from it. Notifications go in with a fire time and a channel id; taking the due ones
 * removes one-offs and moves repeating ones forward, and the service passes what is due to a sink
 * or, without one, to the log. Time comes from arguments or a settable clock, so no test waits.
 * Several tests destroy one store or service and open another on the same path to prove that the
 * data came from the file.
 */
#include "device/sqlite_notification_store.hpp"

#include <gtest/gtest.h>

#include "device/data_file.hpp"
#include "device/desktop_notifications.hpp"
#include "device_test_support.hpp"
#include "platform/log.hpp"

namespace renovo::test {
namespace {

using device::DesktopNotifications;
using device::NotificationSink;
using device::SqliteNotificationStore;
using device::testing::TempDir;

// Callers must pass valid ISO text, because the result of the parse is not looked at here.
LocalDateTime at(const char* text) {
  LocalDateTime t;
  parseIsoText(text, t);
  return t;
}

// The name and description derive from the id, so "A" gives "A name"; fields not set here keep
// their defaults, which lets a test change one and compare.
NotificationChannel channel(const std::string& id) {
  NotificationChannel c;
  c.id = id;
  c.name = id + " name";
  c.description = id + " description";
  return c;
}

// A repeat of 0 makes a one-off that is removed once due; any other value used here is the period
// in seconds.
LocalNotification note(const std::string& title, const char* fire, long long repeat = 0) {
  LocalNotification n;
  n.title = title;
  n.text = title + " text";
  n.smallIcon = "icon";
  n.fireTime = at(fire);
  n.repeatIntervalSeconds = repeat;
  return n;
}

// Tests move time by assigning to the member. The service sees the change without being told, so
// the clock has to outlive it.
struct SetClock final : LocalClock {
  LocalDateTime time = at("2024-05-01T10:00:00");
  LocalDateTime now() const override { return time; }
};

// Each shown notification becomes one string of channel id, channel name and title, so a single
// comparison proves that the right channel was looked up as well. Withdrawing only counts the call
// and leaves the strings in place.
struct RecordingSink final : NotificationSink {
  std::vector<std::string> shown;
  int withdrawn = 0;
  void show(const ScheduledNotification& n, const NotificationChannel& c) override {
    shown.push_back(c.id + "/" + c.name + ": " + n.notification.title);
  }
  void withdrawAll() override { ++withdrawn; }
};

class NotificationStoreTest : public ::testing::Test {
 protected:
  // The capture is shared by the whole process; clearing it lets a test count just the lines it
  // caused itself.
  void SetUp() override { Log::clearCapture(); }
  std::string path() const { return dir.file("notifications.sqlite"); }
  TempDir dir;
};

TEST_F(NotificationStoreTest, ChannelsAndNotificationsOutliveTheStoreWithEveryFieldKept) {
  NotificationChannel full = channel("Reminders");
  full.importance = 4;
  full.group = "house";
  full.canShowBadge = full.enableLights = full.enableVibration = full.canBypassDnd = true;
  full.vibrationPattern = {100, 200, 300};
  full.lockScreenVisibility = 1;
  LocalNotification detailed = note("Paint", "2024-05-03T08:00:00", 3600);
  detailed.largeIcon = "big";
  detailed.shouldAutoCancel = true;
  detailed.number = 7;
  detailed.group = "g";
  detailed.sortKey = "k";
  detailed.intentData = "d";
  {
    SqliteNotificationStore store(path());
    ASSERT_TRUE(store.persistent()) << store.problem();
    store.putChannel(full);
    ASSERT_GT(store.add(detailed, "Reminders"), 0);
    // Added second but due a day before "Paint", so the order read back must come from the fire
    // time and not from the order of insertion.
    store.add(note("Sweep", "2024-05-02T08:00:00"), "Reminders");
  }
  SqliteNotificationStore reopened(path());
  ASSERT_EQ(reopened.channels().size(), 1u);
  EXPECT_EQ(reopened.channels()[0], full);
  const auto scheduled = reopened.scheduled();
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[0].notification.title, "Sweep");  // soonest first
  // Compares the whole notification, with the optional fields set to values unlike their defaults,
  // so that a column left out of the save or the load shows up.
  EXPECT_EQ(scheduled[1].notification, detailed);
  EXPECT_EQ(scheduled[1].channelId, "Reminders");
}

TEST_F(NotificationStoreTest, RegisteringAChannelAgainReplacesIt) {
  SqliteNotificationStore store(path());
  store.putChannel(channel("A"));
  NotificationChannel changed = channel("A");
  changed.name = "renamed";
  store.putChannel(changed);
  ASSERT_EQ(store.channels().size(), 1u);
  EXPECT_EQ(store.channels()[0].name, "renamed");
}

// Ids must keep rising even when no row is left to count from; taking the highest remaining id
// plus one would hand out the first id again.
TEST_F(NotificationStoreTest, RemovingAllKeepsChannelsAndNeverGivesAnIdTwice) {
  SqliteNotificationStore store(path());
  store.putChannel(channel("A"));
  const int first = store.add(note("one", "2024-05-02T00:00:00"), "A");
  store.removeAll();
  EXPECT_TRUE(store.scheduled().empty());
  EXPECT_EQ(store.channels().size(), 1u);
  EXPECT_GT(store.add(note("two", "2024-05-02T00:00:00"), "A"), first);
}

TEST_F(NotificationStoreTest, TakesOutOneOffsThatAreDueAndMovesRepeatingOnesPastNow) {
  SqliteNotificationStore store(path());
  store.putChannel(channel("A"));
  store.add(note("late", "2024-05-01T09:00:00"), "A");
  store.add(note("exact", "2024-05-01T10:00:00"), "A");
  store.add(note("later", "2024-05-01T10:00:01"), "A");
  store.add(note("hourly", "2024-05-01T07:30:00", 3600), "A");
  // The limit includes the given second: "exact" at 10:00:00 is taken and "later" at 10:00:01
  // stays. The hourly one fell due at 07:30, 08:30 and 09:30, yet it is returned once, and it
  // leads the list because its stored time of 07:30 is the earliest.
  const auto due = store.takeDue(at("2024-05-01T10:00:00"));
  std::vector<std::string> titles;
  for (const auto& d : due) titles.push_back(d.notification.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"hourly", "late", "exact"}));
  const auto left = store.scheduled();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].notification.title, "later");
  EXPECT_EQ(left[1].notification.title, "hourly");
  // Shown once for the periods missed, then on at its own half past.
  EXPECT_EQ(isoText(left[1].notification.fireTime), "2024-05-01T10:30:00");
  // Asking again for the same moment finds nothing, as the one-offs are gone and the hourly one
  // now waits for 10:30.
  EXPECT_TRUE(store.takeDue(at("2024-05-01T10:00:00")).empty());
}

TEST_F(NotificationStoreTest, AFileThatIsNotADatabaseIsLeftAloneAndTheRunKeepsItsNotificationsInMemory) {
  device::testing::writeFile(path(), "this is no database, just text that fills a page or so.........");
  const std::string before = device::testing::readFile(path());
  SqliteNotificationStore store(path());
  EXPECT_FALSE(store.persistent());
  const auto lines = Log::captured();
  // Opening the store reports the problem in one line; the writes that follow go to memory and
  // must leave the bytes of the file as they were.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Notifications are kept for this run only: " + path()), std::string::npos) << lines[0];
  store.putChannel(channel("A"));
  EXPECT_GT(store.add(note("kept", "2024-05-02T00:00:00"), "A"), 0);
  EXPECT_EQ(store.scheduled().size(), 1u);
  EXPECT_EQ(device::testing::readFile(path()), before);
}

TEST_F(NotificationStoreTest, TheFileIsMadeOnlyWithTheFirstChannelOrNotification) {
  // Reading, taking due notifications and removing all have nothing to store, so none of them may
  // create the file.
  SqliteNotificationStore store(path());
  EXPECT_TRUE(store.scheduled().empty());
  EXPECT_TRUE(store.takeDue(at("2030-01-01T00:00:00")).empty());
  store.removeAll();
  EXPECT_FALSE(std::filesystem::exists(path()));
  store.putChannel(channel("A"));
  // Made aside; a commit waits for it.
  store.commit();
  EXPECT_TRUE(std::filesystem::exists(path()));
}

// The first writes of a run without a file land in memory while the file is made aside;
// every one of them, deletions included, reaches the file with the ids it was given.
TEST_F(NotificationStoreTest, WhatIsWrittenWhileTheFileIsBeingMadeReachesItWithItsIds) {
  // The ids run 1 for "gone", 2 for "due" and 3 for "kept". The first is deleted by removing all
  // and the second by being taken, so the file must end up with id 3 alone, not renumbered to 1.
  int kept = 0;
  {
    SqliteNotificationStore store(path());
    store.putChannel(channel("A"));
    EXPECT_EQ(store.add(note("gone", "2024-05-02T00:00:00"), "A"), 1);
    store.removeAll();
    EXPECT_EQ(store.add(note("due", "2024-05-01T09:00:00"), "A"), 2);
    kept = store.add(note("kept", "2024-05-03T00:00:00"), "A");
    EXPECT_EQ(kept, 3);
    // Without waiting, the rows may still be in memory or already in the file, and the calls below
    // must give the same answers in both states.
    store.commit(/*waitForFile=*/false);  // a frame's look: the file may or may not be ready
    ASSERT_EQ(store.takeDue(at("2024-05-01T10:00:00")).size(), 1u);
    EXPECT_EQ(store.scheduled().size(), 1u);
    EXPECT_TRUE(store.persistent());
  }
  // The first store has been destroyed by now, so everything it accepted must have reached the
  // file, though no waiting commit was made.
  SqliteNotificationStore reopened(path(), /*readOnly=*/true);
  ASSERT_TRUE(reopened.persistent()) << reopened.problem();
  ASSERT_EQ(reopened.channels().size(), 1u);
  const auto left = reopened.scheduled();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, kept);
  EXPECT_EQ(left[0].notification.title, "kept");
  EXPECT_TRUE(Log::captured().empty());
}

TEST_F(NotificationStoreTest, ReadingOnlyMakesNoFileAndReadsAMissingOneAsEmpty) {
  SqliteNotificationStore store(path(), /*readOnly=*/true);
  // For a read-only store a missing file is no problem: it counts as persistent and simply has no
  // contents.
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(store.scheduled().empty());
  EXPECT_TRUE(store.channels().empty());
  EXPECT_FALSE(std::filesystem::exists(path()));
}

// A FIFO would hold SQLite up for good and a link would take it outside the data folder:
// either, at the file or a side file, is refused in one line naming it, left as it is,
// and the run keeps its notifications in memory.
TEST_F(NotificationStoreTest, AFifoOrALinkAtTheFileOrASideFileIsRefusedWithOneLine) {
  using device::testing::Planted;
  // The empty suffix stands for the database itself and the others for the side files SQLite keeps
  // next to it. With two kinds of obstacle this makes eight rounds, each in a fresh folder.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    for (const Planted kind : {Planted::Fifo, Planted::LinkToFile}) {
      SCOPED_TRACE(std::string("notifications.sqlite") + suffix + (kind == Planted::Fifo ? " as a FIFO" : " as a link"));
      device::testing::TempDir here;
      const std::string file = here.file("notifications.sqlite"), outside = here.file("outside");
      // For a side file a real database is made first, by a temporary that is gone at the end of
      // the statement. The refusal can then only be due to what is planted beside it.
      if (*suffix) SqliteNotificationStore(file).putChannel(channel("A"));
      ASSERT_TRUE(plant(kind, file + suffix, outside));
      const std::string refusal = device::quotedPath(file + suffix) +
                                  (kind == Planted::Fifo ? " is a FIFO, not a regular file" : " is a symbolic link");
      Log::clearCapture();
      {
        SqliteNotificationStore store(file);
        EXPECT_FALSE(store.persistent());
        const auto lines = Log::captured();
        ASSERT_EQ(lines.size(), 1u);
        // A position of 0 means the line starts with this text; what follows the refusal is left
        // open.
        EXPECT_EQ(lines[0].find("Notifications are kept for this run only: " + file + " cannot be used (" + refusal), 0u)
            << lines[0];
        store.putChannel(channel("B"));
        EXPECT_GT(store.add(note("kept", "2024-05-02T00:00:00"), "B"), 0);
        EXPECT_EQ(store.scheduled().size(), 1u);
      }
      // The read-only open must refuse as well, and its problem text starts with the refusal
      // itself, without the sentence used in the log.
      SqliteNotificationStore inspected(file, /*readOnly=*/true);
      EXPECT_FALSE(inspected.persistent());
      EXPECT_EQ(inspected.problem().find(refusal), 0u) << inspected.problem();
      EXPECT_TRUE(stillPlanted(kind, file + suffix, outside));
    }
  }
}

// Adds a service on the same temporary path, with the clock starting at 10:00:00 on 1 May and one
// channel registered. The service is declared last and so destroyed first, while the clock and
// sink it uses still exist.
class DesktopNotificationsTest : public NotificationStoreTest {
 protected:
  void SetUp() override {
    NotificationStoreTest::SetUp();
    service = std::make_unique<DesktopNotifications>(path(), clock);
    service->setSink(&sink);
    service->registerChannel(channel("Vantors_Channel"));
  }
  SetClock clock;
  RecordingSink sink;
  std::unique_ptr<DesktopNotifications> service;
};

TEST_F(DesktopNotificationsTest, ShowsANotificationOnlyOnceItsTimeHasComeAndOnlyOnce) {
  service->sendNotification(note("Sweep", "2024-05-01T11:00:00"), "Vantors_Channel");
  service->deliverDue();
  EXPECT_TRUE(sink.shown.empty());
  clock.time = at("2024-05-01T10:59:59");
  service->deliverDue();
  EXPECT_TRUE(sink.shown.empty());
  clock.time = at("2024-05-01T11:00:00");
  // Two deliveries in the same second must show the notification once, because the first takes it
  // out of the schedule.
  service->deliverDue();
  service->deliverDue();
  EXPECT_EQ(sink.shown, (std::vector<std::string>{"Vantors_Channel/Vantors_Channel name: Sweep"}));
  EXPECT_TRUE(service->scheduledNotifications().empty());
}

TEST_F(DesktopNotificationsTest, ANotificationSentInTheSecondOfADeliveryComesInThatSecondToo) {
  clock.time = at("2024-05-01T11:00:00");
  service->sendNotification(note("Sweep", "2024-05-01T11:00:00"), "Vantors_Channel");
  service->deliverDue();
  service->deliverDue();
  // Already half an hour overdue when sent, and the second 11:00:00 has been delivered twice. A
  // delivery that skipped a second it had already handled would miss it.
  service->sendNotification(note("Paint", "2024-05-01T10:30:00"), "Vantors_Channel");
  service->deliverDue();
  EXPECT_EQ(sink.shown, (std::vector<std::string>{"Vantors_Channel/Vantors_Channel name: Sweep",
                                                  "Vantors_Channel/Vantors_Channel name: Paint"}));
  EXPECT_TRUE(service->scheduledNotifications().empty());
}

TEST_F(DesktopNotificationsTest, ASecondRunShowsWhatCameDueWhileTheGameWasClosed) {
  service->sendNotification(note("Paint", "2024-05-02T22:00:00"), "Vantors_Channel");
  // Ends the first run before a second service opens the file. The new one registers no channel,
  // so the channel must be read back too for the notification to be shown.
  service.reset();
  clock.time = at("2024-05-03T08:00:00");
  DesktopNotifications next(path(), clock);
  next.setSink(&sink);
  ASSERT_EQ(next.scheduledNotifications().size(), 1u);
  next.deliverDue();
  EXPECT_EQ(sink.shown.size(), 1u);
}

TEST_F(DesktopNotificationsTest, CancellingAllEmptiesTheScheduleAndTakesBackWhatIsShown) {
  service->sendNotification(note("a", "2024-05-02T00:00:00"), "Vantors_Channel");
  service->cancelAllNotifications();
  EXPECT_TRUE(service->scheduledNotifications().empty());
  EXPECT_EQ(sink.withdrawn, 1);
  // Cancelling clears notifications only; the channel stays registered, so later ones can still be
  // sent on it.
  EXPECT_EQ(service->channels().size(), 1u);
}

TEST_F(DesktopNotificationsTest, ANotificationOnAnUnknownChannelIsRefusedWithOneLine) {
  Log::clearCapture();
  // A refused notification returns -1, which cannot be mistaken for an id, as those are above
  // zero.
  EXPECT_EQ(service->sendNotification(note("lost", "2024-05-02T00:00:00"), "Elsewhere"), -1);
  EXPECT_EQ(Log::captured(),
            std::vector<std::string>{"No notification channel \"Elsewhere\": notification \"lost\" not scheduled"});
  EXPECT_TRUE(service->scheduledNotifications().empty());
}

TEST_F(DesktopNotificationsTest, WithoutASinkOfItsOwnADueNotificationIsALogLine) {
  service->setSink(nullptr);
  // Due exactly at the clock's starting time, so one delivery is enough without moving the clock.
  service->sendNotification(note("Cut the grass", "2024-05-01T10:00:00"), "Vantors_Channel");
  Log::clearCapture();
  service->deliverDue();
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"Notification: Cut the grass: Cut the grass text"});
}

}  // namespace
}  // namespace renovo::test
