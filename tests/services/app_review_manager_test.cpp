/*
 * Runs review requests against a simulated store whose answer comes a quarter of a second later,
 * and checks what the player and the log get to see. The fixture puts the store into `Services`,
 * the request goes through there, and `runSeconds` moves the world and the store on together. The
 * last test covers the tracking holder, a single object that outlives scenes.
 */
#include "services/app_review_manager.hpp"

#include <gtest/gtest.h>

#include "device/simulated_in_app_review.hpp"
#include "platform/services.hpp"
#include "services/classes.hpp"
#include "services/ios_transparency_tracking_manager.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

using studio::AppReviewManager;
using studio::IOSTransparencyTrackingManager;

class ReviewTest : public WorldTest {
 protected:
  // Starts from the current services and replaces only the review entry, so the others stay as the
  // world fixture set them up.
  void SetUp() override {
    WorldTest::SetUp();
    studio::registerStudioServiceClasses();
    saved_ = Services::current();
    Services services = saved_;
    services.review = &store;
    Services::install(services);
  }
  // The store is a member of the fixture, so `Services` must stop pointing at it before the
  // fixture goes.
  void TearDown() override {
    Services::install(saved_);
    WorldTest::TearDown();
  }
  // The store answers on the main thread between frames.
  void runSeconds(double s) {
    // Counts 60 frames to the second: 0.5 makes 30 frames, well past the store's delay of 0.25.
    for (int i = 0; i < static_cast<int>(s * 60); ++i) {
      world->frame();
      store.advance(world->clock().realTime);
    }
  }
  device::SimulatedInAppReview store{0.25};
  Services saved_;
};

TEST_F(ReviewTest, ARequestReturnsAtOnceAndTheDialogLaunchesWhenTheFlowAnswers) {
  AppReviewManager::Request();
  EXPECT_EQ(store.requests(), 1);
  EXPECT_EQ(store.launches(), 0) << "the flow answers later";
  runSeconds(0.5);
  EXPECT_EQ(store.launches(), 1);
  EXPECT_TRUE(Log::captured().empty());
}

TEST_F(ReviewTest, AFailedFlowEndsSilently) {
  for (ReviewErrorCode failure : {ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::ErrorUnknown,
                                  ReviewErrorCode::PlayStoreVersionOutdated, ReviewErrorCode::ClientNotAvailable}) {
    store.setFailure(failure);
    AppReviewManager::Request();
    runSeconds(0.5);
    EXPECT_EQ(store.launches(), 0) << static_cast<int>(failure);
  }
  // The count runs on over the loop: four failures, one request each and no second try.
  EXPECT_EQ(store.requests(), 4);
  EXPECT_TRUE(Log::captured().empty());
  EXPECT_EQ(world->activeScene()->objectCount(), 0u) << "nothing shows: no message, no object";
}

TEST_F(ReviewTest, TwoRequestsInQuickSuccessionRunIndependently) {
  AppReviewManager::Request();
  store.setFailure(ReviewErrorCode::PlayStoreNotFound);
  AppReviewManager::Request();  // fails; the first one still launches
  // Switched back before any flow has answered, so a failure must stick to the request made while
  // it was set. Three requests then give two launches.
  store.setFailure(ReviewErrorCode::NoError);
  AppReviewManager::Request();
  runSeconds(0.5);
  EXPECT_EQ(store.requests(), 3);
  EXPECT_EQ(store.launches(), 2);
}

TEST_F(ReviewTest, TheOutcomeOfTheDialogIsNotReported) {
  store.setDialogsStayOpen(true);
  AppReviewManager::Request();
  runSeconds(0.5);
  EXPECT_TRUE(store.dialogOpen());
  store.dismissDialog(5);
  EXPECT_FALSE(store.dialogOpen());
  EXPECT_TRUE(Log::captured().empty());
}

TEST_F(ReviewTest, WithoutAStoreARequestDoesNothing) {
  Services services = Services::current();
  services.review = nullptr;
  Services::install(services);
  AppReviewManager::Request();
  runSeconds(0.5);
  // The fixture's store is no longer installed and must not hear of the request.
  EXPECT_EQ(store.requests(), 0);
  EXPECT_TRUE(Log::captured().empty());
}

TEST_F(ReviewTest, TheTrackingHolderIsMadeOnFirstUseSurvivesSceneChangesAndAsksNothing) {
  IOSTransparencyTrackingManager* holder = IOSTransparencyTrackingManager::SharedInstance();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->gameObject().name(), "IOSTransparencyTrackingManager");
  holder->RequestTracking();
  world->newEmptyScene("next");
  world->frame();
  EXPECT_EQ(IOSTransparencyTrackingManager::SharedInstance(), holder);
  // The persistent scene is not replaced by `newEmptyScene`, which is why the same holder is found
  // afterwards.
  EXPECT_EQ(holder->gameObject().scene(), &world->persistentScene());
  EXPECT_TRUE(Log::captured().empty());

  // No frame runs between this and the next call, so a destroyed holder must count as gone at
  // once. The old pointer is only compared after this, not followed.
  destroy(&holder->gameObject());
  IOSTransparencyTrackingManager* again = IOSTransparencyTrackingManager::SharedInstance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, holder) << "a destroyed holder is replaced";
}

}  // namespace
}  // namespace renovo::test
