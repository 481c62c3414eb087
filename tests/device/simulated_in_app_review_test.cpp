// The desktop's store review stand-in decides, as a phone's store does, whether a launched
// rating dialog comes up: a quota kept in the data folder, none after a rating, and none
// over an ad until the ad has gone.
#include "device/simulated_in_app_review.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "device/default_services.hpp"
#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::QuietLog;
using testing::TempDir;

constexpr std::int64_t kDay = 86400;
// 2026-12-25 12:00 on the wall clock.
constexpr std::int64_t kChristmas = 20812 * kDay + 12 * 3600;

// Two clocks run here. The wall clock, now, is in seconds and decides how old a past dialog is;
// the other, clock, is the time handed to advance and moves the store's pending work along.
class StoreReview : public ::testing::Test {
 protected:
  // A store as a run starts it, over the data folder's quota file.
  std::unique_ptr<SimulatedInAppReview> start(InAppReviewBehaviour behaviour = {}) {
    // Without a delay, a single advance carries a request through to its dialog.
    behaviour.answerDelay = 0;
    // The store gets a function that reads now, so a test can let days pass under a store that is
    // already running.
    return std::make_unique<SimulatedInAppReview>(behaviour, dir.file("store-review-quota.txt"),
                                                  [this] { return now; });
  }
  // One request as the game makes it; true when its dialog came up.
  bool askFor(SimulatedInAppReview& store) {
    // Whether a dialog came up is read from the store's own launch count, since the flow handed to
    // the client is not asked about it.
    const int before = store.launches();
    auto client = store.createClient();
    client->requestReviewFlow()->onCompleted([client](const ReviewOperation<ReviewInfo>& flow) {
      if (flow.error() == ReviewErrorCode::NoError) client->launchReviewFlow(flow.result());
    });
    store.advance(++clock);
    return store.launches() > before;
  }

  QuietLog quiet;
  TempDir dir;
  std::int64_t now = kChristmas;
  double clock = 0;
};

TEST_F(StoreReview, TheQuotaHoldsAcrossARestartAndRefillsAsTheDaysPass) {
  InAppReviewBehaviour twoAMonth;
  twoAMonth.quota = 2;
  twoAMonth.quotaDays = 30;
  auto store = start(twoAMonth);
  EXPECT_TRUE(askFor(*store));
  // Dialogs on day 0 and day 10 use up the quota of 2. At day 30 and one second the first has left
  // the 30-day window while the second still counts, so exactly one more is allowed.
  now += 10 * kDay;
  EXPECT_TRUE(askFor(*store));
  EXPECT_FALSE(askFor(*store)) << "the quota is used up";
  EXPECT_EQ(store->refusals(), 1);

  // The new store is built before the old one is destroyed, so this works because the file is
  // already up to date while the old store still lives.
  store = start(twoAMonth);  // the game starts again
  EXPECT_EQ(store->quota().shown().size(), 2u);
  EXPECT_FALSE(askFor(*store)) << "a restart does not reset the quota";
  now += 20 * kDay + 1;  // the first one is over 30 days old
  EXPECT_TRUE(askFor(*store));
  EXPECT_FALSE(askFor(*store));

  InAppReviewBehaviour none;
  none.quota = 0;
  store = start(none);
  // A year empties the 30-day window of earlier dialogs, leaving the quota of 0 as the reason for
  // the refusal.
  now += 365 * kDay;
  EXPECT_FALSE(askFor(*store)) << "a quota of 0 shows nothing";
}

TEST_F(StoreReview, NoDialogComesOnceThePlayerHasRatedAndNotNowIsNoRating) {
  auto store = start();
  // Keeps the dialog up until the test answers it through dismissDialog, where 0 stands for no
  // rating and 5 for a rating.
  store->setDialogsStayOpen(true);
  ASSERT_TRUE(askFor(*store));
  ASSERT_TRUE(store->dialogOpen());
  store->dismissDialog(0);  // not now
  EXPECT_FALSE(store->quota().rated());
  now += kDay;
  ASSERT_TRUE(askFor(*store));
  store->dismissDialog(5);
  EXPECT_TRUE(store->quota().rated());

  // The second restart shows that reading the rating back does not lose it, and the 400 days that
  // the rating does not age away as a dialog does.
  for (int restart = 0; restart < 2; ++restart) {
    store = start();
    now += 400 * kDay;
    EXPECT_FALSE(askFor(*store)) << "restart " << restart;
  }
}

TEST_F(StoreReview, ALaunchOverAnAdWaitsUntilTheAdHasGone) {
  auto store = start();
  bool adShows = true;
  // The condition is read through a reference, so changing adShows below is enough to let the held
  // launch go on a later advance.
  store->setWaitWhile([&] { return adShows; });
  EXPECT_FALSE(askFor(*store));
  // A launch over an ad is held, neither counted as a launch nor dropped.
  EXPECT_EQ(store->waiting(), 1);
  store->advance(++clock);
  EXPECT_EQ(store->launches(), 0) << "still over the ad";
  adShows = false;
  store->advance(++clock);
  EXPECT_EQ(store->launches(), 1);
  EXPECT_EQ(store->waiting(), 0);
}

TEST_F(StoreReview, AQuotaFileThatIsNotTheStoresIsLeftAloneAndTheQuotaKeptInMemory) {
  const std::string path = dir.file("store-review-quota.txt");
  const std::string elsewhere = dir.file("precious.txt");
  // make puts the unsuitable entry at the quota file's path, and said is a piece of the log line
  // it must cause.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string said;
  };
  for (const Case& c :
       {Case{"another file's words", [&] { testing::writeFile(path, "hello\n"); }, "is not one the store wrote (line 1)"},
        Case{"a bad line", [&] { testing::writeFile(path, "# The simulated store's rating dialogs for this player\nshown soon\n"); },
             "is not one the store wrote (line 2)"},
        Case{"a link to another file", [&] {
               testing::writeFile(elsewhere, "keep me\n");
               ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
             }, "store-review-quota.txt\" is a symbolic link"},
        Case{"a folder", [&] { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }, "store-review-quota.txt\" is a folder, not a regular file"},
        Case{"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "store-review-quota.txt\" is a FIFO, not a regular file"}}) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left, a folder included. A symbolic link is removed without
    // touching its target, which the check after the loop depends on.
    std::filesystem::remove_all(path);
    c.make();
    Log::clearCapture();
    InAppReviewBehaviour one;
    // With a quota of 1, one dialog followed by a refusal proves that the count is kept although
    // the file is not used.
    one.quota = 1;
    auto store = start(one);
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_NE(Log::captured()[0].find(c.said), std::string::npos) << Log::captured()[0];
    EXPECT_TRUE(askFor(*store));
    EXPECT_FALSE(askFor(*store)) << "the quota still holds for the run";
    EXPECT_EQ(Log::captured().size(), 1u) << "one line, at the start";
  }
  // Had the store written through the link, this text would have changed.
  EXPECT_EQ(testing::readFile(elsewhere), "keep me\n");
}

TEST_F(StoreReview, TheDeviceServicesKeepTheQuotaInTheDataFolderAndHoldDialogsBackOverAnAd) {
  DeploymentConfig config;
  config.review.quota = 1;
  config.review.answerDelay = 0;
  {
    // The inner scope ends the first run before the second opens the same folder.
    DeviceServices device(dir.path(), config);
    EXPECT_TRUE(askFor(device.review));
  }
  DeviceServices device(dir.path(), config);
  EXPECT_FALSE(askFor(device.review)) << "the quota came back from " << dir.file("store-review-quota.txt");
  // Nothing is waiting, so the refusal came from the quota and not from a dialog held back over an
  // ad.
  EXPECT_EQ(device.review.waiting(), 0);
}

}  // namespace
}  // namespace renovo::device
