// The views of the simulated ads and rating dialog, without a window: each takes all
// input while it shows, the ad's from the moment it shows to the moment it closes, and an
// ad that comes while the dialog is open covers the dialog.
#include "app/overlay/ad_views.hpp"

#include <gtest/gtest.h>

#include "device/simulated_ad_network.hpp"
#include "device/simulated_in_app_review.hpp"
#include "engine/ui/ui_tree.hpp"
#include "platform/ui.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

// The delay and the latency are 0, so the small advance calls in SetUp are enough to bring the
// network up and load an ad. The ad unit id given here is the one the tests pass to
// showInterstitial.
DeploymentConfig deployment() {
  DeploymentConfig c;
  c.adSdkKey = std::string(86, 'k');
  c.interstitialAdUnitId = "00000000000000a1";
  c.rewardedAdUnitId = "00000000000000a2";
  c.bannerAdUnitId = "00000000000000a3";
  c.adNetwork.initializationDelay = 0;
  c.adNetwork.loadLatency = 0;
  return c;
}

class AdViewsModal : public ContentWorldTest {
 protected:
  void SetUp() override {
    ContentWorldTest::SetUp();
    // The order matters: the key, then the start of the SDK, then time for it to come up, and then
    // the load with time of its own. The assertion below ends SetUp if the ad is not ready, and
    // then the test body does not run.
    network.setSdkKey(config.adSdkKey);
    network.initializeSdk();
    network.advance(1);
    network.loadInterstitial(config.interstitialAdUnitId);
    network.advance(2);
    ASSERT_TRUE(network.isLoaded(device::SimulatedAdNetwork::Format::Interstitial));
    review.setDialogsStayOpen(true);
    views.attach(*world);
    // The game's screen beneath, with a button where the ad's close button comes.
    GameObject* game = make("Canvas");
    // 32767 is the largest value of a signed 16-bit number. With the game raised this far, a hit
    // on the ad's close button shows that the ad still wins.
    game->addComponent<Canvas>()->sortingOrder = 32767;
    game->addComponent<CanvasHitTester>();
    pause = make("Pause", &game->transform());
    // The button fills the whole canvas, so it also lies under the centre of the ad's close
    // button. The same point can then be tested with the ad open and closed.
    pause->addComponent<RectLayout>()->stretchToParent();
    pause->addComponent<Image>();
    pause->addComponent<Button>();
  }
  // Names the root canvas that holds the modal panel now shown, or gives "none" without one, so a
  // test can tell the ad from the dialog by text.
  const char* modalRoot() {
    ModalPanel* m = EventSystem::shownModal();
    if (!m) return "none";
    return engine::ui::rootCanvasOf(m->gameObject())->gameObject().name().c_str();
  }
  void openDialog() {
    // The callback holds its own copy of client, as it may run after this function's variable is
    // gone. Time must pass on review before the dialog is there, and the frame comes after that.
    auto client = review.createClient();
    client->requestReviewFlow()->onCompleted(
        [client](const ReviewOperation<ReviewInfo>& flow) { client->launchReviewFlow(flow.result()); });
    review.advance(10);
    world->frame();
  }

  // The order of these members counts: network is built from config, and views from network and
  // review. They are destroyed in reverse, so views goes first.
  DeploymentConfig config = deployment();
  device::SimulatedAdNetwork network{config};
  device::SimulatedInAppReview review{0.0};
  app::AdViews views{network, review};
  GameObject* pause = nullptr;
};

TEST_F(AdViewsModal, AnAdTakesAllInputFromTheMomentItShowsToTheMomentItCloses) {
  EXPECT_STREQ(modalRoot(), "none");
  network.showInterstitial(config.interstitialAdUnitId, "", "");
  EXPECT_STREQ(modalRoot(), "Ad Overlay") << "no frame between the show and the cover";
  GameObject* close = world->find("Ad Overlay/Close");
  ASSERT_TRUE(close);
  EXPECT_TRUE(EventSystem::isHeldByModal(*pause));
  // The rectangle is copied while the button exists, because the second hit test needs the same
  // point after the ad has closed.
  const Rect at = close->getComponent<RectLayout>()->screenRect();
  EXPECT_EQ(EventSystem::hitTest(at.center()), close) << "the close button, not the raised game canvas";
  close->getComponent<Button>()->press();
  EXPECT_FALSE(network.adOnScreen());
  EXPECT_STREQ(modalRoot(), "none") << "the game is free at once, before the next frame";
  EXPECT_EQ(EventSystem::hitTest(at.center()), pause);
  // Input is free before this frame, but the overlay object is expected to be gone only after it.
  world->frame();
  EXPECT_FALSE(world->find("Ad Overlay"));
}

TEST_F(AdViewsModal, TheRatingDialogTakesAllInputAndAnAdThatComesCoversIt) {
  openDialog();
  ASSERT_TRUE(review.dialogOpen());
  EXPECT_STREQ(modalRoot(), "Rating Dialog");
  EXPECT_TRUE(EventSystem::isHeldByModal(*pause));
  network.showInterstitial(config.interstitialAdUnitId, "", "");
  EXPECT_STREQ(modalRoot(), "Ad Overlay");
  GameObject* star = world->find("Rating Dialog/Card/Star 5");
  ASSERT_TRUE(star);
  EXPECT_TRUE(EventSystem::isHeldByModal(*star));
  // No frame runs between the close and the next checks, so the dialog must take input back at
  // once.
  network.closeAd();
  EXPECT_STREQ(modalRoot(), "Rating Dialog");
  EXPECT_FALSE(EventSystem::isHeldByModal(*star));
  star->getComponent<Button>()->press();
  world->frame();
  EXPECT_FALSE(review.dialogOpen());
  EXPECT_STREQ(modalRoot(), "none");
}

}  // namespace
}  // namespace renovo::test
