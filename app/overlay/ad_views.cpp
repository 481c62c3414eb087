#include "app/overlay/ad_views.hpp"

#include <cmath>
#include <string>

#include "app/overlay/overlay_parts.hpp"
#include "device/simulated_ad_network.hpp"
#include "device/simulated_in_app_review.hpp"
#include "engine/core/world.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace renovo::app {

namespace {

using device::SimulatedAdNetwork;

// Over every canvas of the game, whatever its sorting order; alerts above them all. The
// rating dialog never opens over an ad, but an ad may come while it is open: the ad then
// covers it, as a phone starts an ad over the store's dialog, until it closes.
constexpr int kBannerOrder = 0, kDialogOrder = 1, kAdOrder = 2;

using overlay::button;
using overlay::child;
using overlay::filling;
using overlay::image;
using overlay::text;

// A view that takes all input while it shows, or, for the banner, a strip beside the game.
GameObject* canvas(const std::string& name, int sortingOrder, bool modal) {
  GameObject* root = overlay::canvas(engine::World::require(), name, SortingLayer::Ads, sortingOrder);
  root->addComponent<CanvasHitTester>();
  if (modal) root->addComponent<ModalPanel>();
  return root;
}

// Escape backs out of the view by `button`, as it backs out of the game's pause.
void escapePresses(GameObject& root, Button& button) {
  auto* key = root.addComponent<KeyShortcut>();
  key->key = "Escape";
  key->targets = {Ref<GameObject>(&button.gameObject())};
}

void remove(Ref<GameObject>& view) {
  if (view) destroy(view.get());
  view = nullptr;
}

}  // namespace

AdViews::AdViews(device::SimulatedAdNetwork& network, device::SimulatedInAppReview& review)
    : network_(network), review_(review) {}

AdViews::~AdViews() { network_.setScreenListener(nullptr); }

void AdViews::attach(engine::World& world) {
  world.addStageHook(engine::Stage::Input, [this] { sync(); });
  // The ad covers the game from the moment it shows, and frees it the moment it closes;
  // the closed view itself goes at the next sync (it may be its own close button calling).
  network_.setScreenListener([this] {
    if (network_.adOnScreen()) syncAd();
    else if (ad_) ad_->setActive(false);
  });
}

void AdViews::sync() {
  syncAd();
  syncBanner();
  syncDialog();
}

void AdViews::syncAd() {
  const auto& shown = network_.adOnScreen();
  const int kind = shown ? static_cast<int>(shown->format) : -1;
  if (kind != adKind_ || (shown && (!ad_ || !ad_->activeSelf()))) {
    remove(ad_);
    adKind_ = kind;
  }
  if (!shown) return;
  const bool rewarded = shown->format == SimulatedAdNetwork::Format::Rewarded;
  if (!ad_) {
    GameObject* root = canvas("Ad Overlay", kAdOrder, true);
    ad_ = root;
    // The whole screen: nothing of the game below can be touched while an ad shows.
    image(*filling(*root, "Backdrop"), rewarded ? Color(0.09f, 0.16f, 0.27f, 1) : Color(0.16f, 0.11f, 0.22f, 1));
    GameObject* card = child(*root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {560, 300});
    image(*card, Color(0.95f, 0.93f, 0.88f, 1), false);
    text(*child(*card, "Kind", {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-40, 44}),
         rewarded ? "Rewarded ad" : "Interstitial ad", 34, Color(0.15f, 0.15f, 0.2f, 1), TextAnchor::MiddleCenter,
         true);
    text(*child(*card, "Body", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 10}, {-60, 90}),
         "Renovo's simulated ad network\nPaint it, tile it, sell it!", 24, Color(0.3f, 0.3f, 0.35f, 1),
         TextAnchor::MiddleCenter);
    GameObject* countdown = child(*card, "Reward", {0, 0}, {1, 0}, {0.5f, 0}, {0, 24}, {-40, 40});
    text(*countdown, "", 24, Color(0.1f, 0.45f, 0.2f, 1), TextAnchor::MiddleCenter, true);
    adCountdown_ = countdown;
    countdown->setActive(rewarded);
    Button* close =
        button(*root, "Close", "X", {1, 1}, {-48, -48}, {64, 64}, Color(1, 1, 1, 0.92f), Color(0.15f, 0.15f, 0.2f, 1));
    close->onClick.addListener([this] { network_.closeAd(); });
    // A pad closes it with B and a keyboard with Escape, as they back out of the game's panels.
    root->addComponent<GamepadShortcuts>()->b = {Ref<GameObject>(&close->gameObject())};
    escapePresses(*root, *close);
  }
  if (rewarded && adCountdown_) {
    auto* t = adCountdown_->getComponent<Text>();
    const double left = network_.rewardedAdLength() - (network_.now() - shown->shownAt);
    if (shown->rewardPaid) t->text = "Reward earned: close the ad";
    else t->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(std::max(0.0, left)))) + " s";
  }
}

void AdViews::syncBanner() {
  const SimulatedAdNetwork::Banner* banner = network_.banner();
  const bool shown = banner && banner->shown;
  if (!shown) {
    remove(banner_);
    return;
  }
  if (banner_) return;
  GameObject* root = canvas("Ad Banner", kBannerOrder, false);
  banner_ = root;
  const bool top = banner->position == BannerPosition::TopCenter;
  const Vec2 anchor{0.5f, top ? 1.0f : 0.0f};
  GameObject* strip = child(*root, "Strip", anchor, anchor, anchor, {0, 0}, {banner->width, 50});
  image(*strip, banner->background);
  text(*filling(*strip, "Label"), banner->loaded ? "Ad: Renovo simulated banner" : "", 16, Color(1, 1, 1, 1),
       TextAnchor::MiddleCenter);
}

void AdViews::syncDialog() {
  if (!review_.dialogOpen()) {
    remove(dialog_);
    return;
  }
  if (dialog_) return;
  GameObject* root = canvas("Rating Dialog", kDialogOrder, true);
  dialog_ = root;
  image(*filling(*root, "Shade"), Color(0, 0, 0, 0.45f));
  GameObject* card = child(*root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {520, 290});
  image(*card, Color(1, 1, 1, 1), false);
  text(*child(*card, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -22}, {-40, 40}), "Enjoying Renovo?", 30,
       Color(0.13f, 0.13f, 0.13f, 1), TextAnchor::MiddleCenter, true);
  text(*child(*card, "Question", {0, 1}, {1, 1}, {0.5f, 1}, {0, -66}, {-40, 30}), "Tap a star to rate it on the store.",
       20, Color(0.35f, 0.35f, 0.35f, 1), TextAnchor::MiddleCenter);
  for (int star = 1; star <= 5; ++star) {
    Button* b = button(*card, "Star " + std::to_string(star), "\xe2\x98\x85", {0.5f, 0.5f},
                       {static_cast<float>((star - 3) * 72), -8}, {60, 60}, Color(1, 1, 1, 1),
                       Color(0.98f, 0.74f, 0.1f, 1));
    b->onClick.addListener([this, star] { review_.dismissDialog(star); });
  }
  Button* later = button(*card, "Not Now", "Not now", {0.5f, 0}, {0, 40}, {180, 44}, Color(0.9f, 0.9f, 0.92f, 1),
                         Color(0.1f, 0.4f, 0.8f, 1));
  later->onClick.addListener([this] { review_.dismissDialog(0); });
  root->addComponent<GamepadShortcuts>()->b = {Ref<GameObject>(&later->gameObject())};
  escapePresses(*root, *later);
}

}  // namespace renovo::app
