// `renovo notifications list` and the delivery of due notifications, through the real
// executable in headless mode (whose local clock a script can move on).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/binary_support.hpp"
#include "platform/local_time.hpp"

namespace renovo::test {
namespace {

const std::string kContent = RENOVO_TEST_DIR "/fixtures/content";

// Each play() and list() is a process of its own. They share the data folder, so what one run
// schedules reaches the next through the store on disk.
class NotificationsBinary : public ::testing::Test {
 protected:
  ScratchDir scratch;
  std::string data() const { return scratch.file("data"); }
  ProgramRun play(const std::string& script) {
    writeText(scratch.file("case.play"), script);
    return runRenovo({"--headless", "--content", kContent, "--data-dir", data(), "--script", scratch.file("case.play")},
                     scratch);
  }
  ProgramRun list() { return runRenovo({"notifications", "list", "--data-dir", data()}, scratch); }
};

// Listing must not create the store it looks for: the data folder does not exist before the run
// and must not exist after it.
TEST_F(NotificationsBinary, AnEmptyScheduleListsNothingAndMakesNothing) {
  const ProgramRun r = list();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(R"({"channels": [], "notifications": []})"));
  EXPECT_FALSE(std::filesystem::exists(data()));
}

TEST_F(NotificationsBinary, AFilledScheduleListsTheChannelAndEachNotificationWithItsFireTime) {
  // The reminders are scheduled 5 seconds into the run, so 5.1 seconds takes the script just past
  // that moment.
  const ProgramRun played = play("scene 0\nreminders Sweep \"Dust waits\" Paint \"Walls wait\" Sell \"Junk waits\"\n"
                                 "run 5.1\nexpect-notifications 3\n");
  ASSERT_EQ(played.status, 0) << played.err << played.out;
  const ProgramRun r = list();
  ASSERT_EQ(r.status, 0) << r.err;
  const auto answer = nlohmann::json::parse(r.out);
  ASSERT_EQ(answer["channels"].size(), 1u);
  EXPECT_EQ(answer["channels"][0]["id"], "Vantors_Channel");
  EXPECT_EQ(answer["channels"][0]["name"], "Vantors Channel");
  EXPECT_EQ(answer["channels"][0]["description"], "Game Notifications");
  EXPECT_EQ(answer["channels"][0]["importance"], 3);
  const auto& notes = answer["notifications"];
  // Stops here on a wrong count, since fires[0] to fires[2] are read below.
  ASSERT_EQ(notes.size(), 3u);
  std::vector<std::int64_t> fires;
  for (const auto& n : notes) {
    EXPECT_EQ(n["channel"], "Vantors_Channel");
    EXPECT_EQ(n["smallIcon"], "my_custom_icon_id");
    EXPECT_EQ(n["repeatIntervalSeconds"], 0);
    // Fire times are turned into seconds since the epoch, so they can be subtracted even though
    // the 36 hour steps cross midnight.
    LocalDateTime t;
    ASSERT_TRUE(parseIsoText(n["fireTime"].get<std::string>(), t)) << n["fireTime"];
    fires.push_back(secondsSinceEpoch(t));
  }
  EXPECT_EQ(notes[0]["title"], "Sweep");
  EXPECT_EQ(notes[2]["text"], "Junk waits");
  // Scheduled within one run of frames: the steps are 36 hours apart to the second.
  EXPECT_EQ(fires[1] - fires[0], 36 * 3600);
  EXPECT_EQ(fires[2] - fires[1], 36 * 3600);
}

// The first run schedules two reminders and ends. The second moves its clock until the first one
// is due, and a third process then lists what is left.
TEST_F(NotificationsBinary, ANextRunShowsWhatHasComeDueInTheLogAndTheListLosesIt) {
  ASSERT_EQ(play("scene 0\nreminders Sweep \"Dust waits\" Paint \"Walls wait\"\nrun 5.1\n").status, 0);
  // 36 hours are 129600 seconds; 5 more cover the delay before scheduling and 1 is margin, which
  // gives 129606. The second reminder is another 36 hours away and stays pending. Checking that
  // the log lacks the line before the clock moves shows that the move is what brings it.
  const ProgramRun later =
      // The first run scheduled 5 seconds after its start; this one starts as late or later.
      play("scene 0\nframes 2\nexpect-no-log \"Notification: Sweep: Dust waits\"\nclock forward 129606\nframes 2\n"
           "expect-log \"Notification: Sweep: Dust waits\"\nexpect-notifications 1\n");
  ASSERT_EQ(later.status, 0) << later.err << later.out;
  const auto answer = nlohmann::json::parse(list().out);
  ASSERT_EQ(answer["notifications"].size(), 1u);
  EXPECT_EQ(answer["notifications"][0]["title"], "Paint");
}

TEST_F(NotificationsBinary, AStoreThatCannotBeReadIsOneLineAndExitOne) {
  std::filesystem::create_directories(data());
  // The bytes lack the header of a SQLite file, so the store is present but unreadable, unlike the
  // missing store above that lists as empty.
  writeText(data() + "/notifications.sqlite", std::string(4096, 'x'));
  const ProgramRun r = list();
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  // Finding the text at position 0 means the output starts with it. The check ends at the open
  // bracket, which leaves the wording of the reason free.
  EXPECT_EQ(r.err.rfind("renovo: the notification store " + data() + "/notifications.sqlite cannot be read (", 0), 0u)
      << r.err;
  // Exactly one newline, so nothing else was printed beside the message.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

}  // namespace
}  // namespace renovo::test
