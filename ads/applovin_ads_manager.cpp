/*
 * Drives interstitial, rewarded and banner ads through one manager object that survives scene
 * changes. A start-up hook adopts or creates that manager; its start subscribes to the network's
 * initialised report, which in turn wires the ad handlers, loads the first two full-screen ads and
 * sets up the banner. From then on the network's events keep things moving: a closed ad or a
 * failed display asks for the next one, while a failed load waits and tries again. Each
 * full-screen kind has its own failure counter, and the gap timer concerns interstitials alone.
 */
#include "ads/applovin_ads_manager.hpp"

#include <algorithm>
#include <cmath>

#include "platform/game_object.hpp"
#include "platform/reflection.hpp"
#include "platform/scene.hpp"
#include "platform/services.hpp"
#include "platform/time.hpp"

namespace renovo::ads {

namespace {

// Looked up afresh on each use and may be null, so callers test it before calling through it.
AdNetwork* network() { return Services::current().adNetwork; }

// Depth first, a parent before its children. An inactive object ends the search of its whole
// branch, so a match below it is not found.
GameObject* findActiveByName(GameObject& object, const std::string& name) {
  if (!object.activeInHierarchy()) return nullptr;
  if (object.name() == name) return &object;
  for (Transform* child : object.transform().children())
    if (GameObject* found = findActiveByName(child->gameObject(), name)) return found;
  return nullptr;
}

}  // namespace

Ref<ApplovinAdsManager> ApplovinAdsManager::sharedInstance;

// Friend of the class, since Initialize is private.
void installAdsStartupHook() { SceneManager::addStartupHook(&ApplovinAdsManager::Initialize); }

// The ids are copied into strings once, at construction; later calls use these copies and do not
// ask the deployment again.
ApplovinAdsManager::ApplovinAdsManager()
    : adUnitIdInter(Services::deployment().interstitialAdUnitId),
      adUnitIdRewarded(Services::deployment().rewardedAdUnitId),
      bannerAdUnitId(Services::deployment().bannerAdUnitId) {}

ApplovinAdsManager* ApplovinAdsManager::SharedInstance() { return sharedInstance.get(); }

// Looks at the first active match under each root. If that match lacks the component, the search
// goes on with the next root, not deeper in the same one; when no root yields a manager, one is
// created.
void ApplovinAdsManager::Initialize() {
  for (GameObject* root : allRootObjects()) {
    GameObject* found = findActiveByName(*root, "ApplovinAdsManager");
    if (!found) continue;
    // An object of that name without the component would leave the game without a
    // manager; it gets one of its own below instead.
    if (auto* manager = found->getComponent<ApplovinAdsManager>()) {
      sharedInstance = manager;
      return;
    }
  }
  GameObject* holder = GameObject::create("ApartmentManager");
  // Its awake has already made it the shared instance, unless another manager was.
  auto* created = holder->addComponent<ApplovinAdsManager>();
  // When another manager is already shared, awake destroys the new holder. Going on would replace
  // the shared one with a component on its way out.
  if (!created || !created->alive()) return;
  sharedInstance = created;
  keepAcrossScenes(holder);
}

// The first manager to wake wins. A later one takes its whole game object down with it, so nothing
// else should live on that object.
void ApplovinAdsManager::awake() {
  if (sharedInstance && sharedInstance.get() != this) {
    destroy(&gameObject());
    return;
  }
  sharedInstance = this;
  // The topmost parent is kept, not just this object, so the hierarchy above the manager stays
  // whole.
  keepAcrossScenes(&transform().root().gameObject());
}

// Without a network nothing is subscribed or loaded. The subscription comes before initializeSdk,
// so a report made during that call is heard, and the key is set before the SDK starts.
void ApplovinAdsManager::start() {
  AdNetwork* sdk = network();
  if (!sdk) return;
  // The handler may run long after start, so it holds a Ref that can be tested instead of a bare
  // this.
  Ref<ApplovinAdsManager> self(this);
  sdk->sdkInitialized.subscribe([self](const AdSdkConfiguration&) {
    if (!self) return;
    self->InitializeInterstitialAds();
    self->InitializeRewardedAds();
    self->InitializeBannerAds();
  });
  sdk->setSdkKey(Services::deployment().adSdkKey);
  sdk->initializeSdk();
}

void ApplovinAdsManager::update() {
  // The last step can go past zero: with 0.01 left, a frame of 0.016 leaves -0.006. The countdown
  // then stops, which is why readiness is tested with <= 0.
  if (timer > 0) timer -= Time::deltaTime();
}

// The SDK's handlers outlive nobody: each one checks that the manager is still there.
#define RENOVO_AD_HANDLER(member)    \
  [self](const auto&... args) {      \
    if (self) self->member(args...); \
  }

// Handlers go on before the first load is requested, so that its outcome, good or bad, reaches
// them. A failure missed here would start no retry.
void ApplovinAdsManager::InitializeInterstitialAds() {
  AdNetwork* sdk = network();
  if (!sdk) return;
  Ref<ApplovinAdsManager> self(this);
  FullScreenAdEvents& e = sdk->interstitialEvents;
  e.loaded.subscribe(RENOVO_AD_HANDLER(OnInterstitialLoadedEvent));
  e.loadFailed.subscribe(RENOVO_AD_HANDLER(OnInterstitialLoadFailedEvent));
  e.displayed.subscribe(RENOVO_AD_HANDLER(OnInterstitialDisplayedEvent));
  e.clicked.subscribe(RENOVO_AD_HANDLER(OnInterstitialClickedEvent));
  e.hidden.subscribe(RENOVO_AD_HANDLER(OnInterstitialHiddenEvent));
  e.displayFailed.subscribe(RENOVO_AD_HANDLER(OnInterstitialAdFailedToDisplayEvent));
  LoadInterstitial();
}

// Same order as for interstitials, handlers first and then the load. The received-reward event is
// the one that reaches the caller's callback.
void ApplovinAdsManager::InitializeRewardedAds() {
  AdNetwork* sdk = network();
  if (!sdk) return;
  Ref<ApplovinAdsManager> self(this);
  FullScreenAdEvents& e = sdk->rewardedEvents;
  e.loaded.subscribe(RENOVO_AD_HANDLER(OnRewardedAdLoadedEvent));
  e.loadFailed.subscribe(RENOVO_AD_HANDLER(OnRewardedAdLoadFailedEvent));
  e.displayed.subscribe(RENOVO_AD_HANDLER(OnRewardedAdDisplayedEvent));
  e.clicked.subscribe(RENOVO_AD_HANDLER(OnRewardedAdClickedEvent));
  e.revenuePaid.subscribe(RENOVO_AD_HANDLER(OnRewardedAdRevenuePaidEvent));
  e.hidden.subscribe(RENOVO_AD_HANDLER(OnRewardedAdHiddenEvent));
  e.displayFailed.subscribe(RENOVO_AD_HANDLER(OnRewardedAdFailedToDisplayEvent));
  e.receivedReward.subscribe(RENOVO_AD_HANDLER(OnRewardedAdReceivedRewardEvent));
  LoadRewardedAd();
}

// The banner is created and styled here, but showBanner is left to ShowBannerAds. Its handlers do
// nothing, and no retry is scheduled for it here.
void ApplovinAdsManager::InitializeBannerAds() {
  AdNetwork* sdk = network();
  if (!sdk) return;
  sdk->createBanner(bannerAdUnitId, BannerPosition::BottomCenter);
  sdk->setBannerExtraParameter(bannerAdUnitId, "adaptive_banner", "false");
  sdk->setBannerWidth(bannerAdUnitId, 320);
  sdk->setBannerBackgroundColor(bannerAdUnitId, Color(0.5f, 0.5f, 0.5f, 1));
  Ref<ApplovinAdsManager> self(this);
  BannerAdEvents& e = sdk->bannerEvents;
  e.loaded.subscribe(RENOVO_AD_HANDLER(OnBannerAdLoadedEvent));
  e.loadFailed.subscribe(RENOVO_AD_HANDLER(OnBannerAdLoadFailedEvent));
  e.clicked.subscribe(RENOVO_AD_HANDLER(OnBannerAdClickedEvent));
  e.revenuePaid.subscribe(RENOVO_AD_HANDLER(OnBannerAdRevenuePaidEvent));
  e.expanded.subscribe(RENOVO_AD_HANDLER(OnBannerAdExpandedEvent));
  e.collapsed.subscribe(RENOVO_AD_HANDLER(OnBannerAdCollapsedEvent));
}

#undef RENOVO_AD_HANDLER

// ---- showing ----

void ApplovinAdsManager::ShowInterstitialAd() {
  // This test also covers a null network, so the next line can use the pointer directly.
  if (!isInterstitialAdAvailable()) return;
  network()->showInterstitial(adUnitIdInter);
}

// A loaded ad is not enough, the gap must have run out too. Four seconds after a close the timer
// holds about 6, and the answer is false even if the next ad is ready.
bool ApplovinAdsManager::isInterstitialAdAvailable() {
  AdNetwork* sdk = network();
  return sdk && sdk->isInterstitialReady(adUnitIdInter) && timer <= 0;
}

// The interstitial gap is not consulted here. A false return leaves the callback of an earlier
// request in place.
bool ApplovinAdsManager::ShowRewardedAd(RewardedCallback callback) {
  AdNetwork* sdk = network();
  if (!sdk || !sdk->isRewardedAdReady(adUnitIdRewarded)) return false;
  // Stored before the ad is shown, so it is in place for any reward event that follows. It
  // replaces the callback of the previous request.
  rewardedCallback = std::move(callback);
  sdk->showRewardedAd(adUnitIdRewarded);
  return true;
}

void ApplovinAdsManager::ShowBannerAds() {
  if (AdNetwork* sdk = network()) sdk->showBanner(bannerAdUnitId);
}

void ApplovinAdsManager::HideBannerAds() {
  if (AdNetwork* sdk = network()) sdk->hideBanner(bannerAdUnitId);
}

// ---- loading and retrying ----

float ApplovinAdsManager::retryDelay(int attempts) { return static_cast<float>(std::pow(2.0, std::min(6, attempts))); }

void ApplovinAdsManager::LoadInterstitial() {
  if (AdNetwork* sdk = network()) sdk->loadInterstitial(adUnitIdInter);
}

void ApplovinAdsManager::LoadRewardedAd() {
  if (AdNetwork* sdk = network()) sdk->loadRewardedAd(adUnitIdRewarded);
}

// A success ends the run of failures, so the next failure waits 2 seconds again.
void ApplovinAdsManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) { retryAttempt = 0; }

void ApplovinAdsManager::OnInterstitialLoadFailedEvent(const std::string&, const AdErrorInfo&) {
  // The count goes up before the delay is worked out: the first failure waits 2 seconds, the third
  // 8, the sixth and later ones 64. Counting stops at 1 << 30 to keep the int from overflowing,
  // and the delay has long been flat by then.
  retryAttempt = retryAttempt < 1 << 30 ? retryAttempt + 1 : retryAttempt;
  // The method is named by string, so it must match the op registered in staticClass; rename both
  // together.
  invoke("LoadInterstitial", retryDelay(retryAttempt));
}

// Display and click change no state; the next load and the gap wait for the hidden event.
void ApplovinAdsManager::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {}
void ApplovinAdsManager::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {}

void ApplovinAdsManager::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
  LoadInterstitial();
  // The gap runs from the close, not from the moment the ad appeared, so time spent watching does
  // not count. Loading above does not wait for it.
  timer = MinTimeGap;
}

// The ad was not shown, so no gap starts; a replacement is requested at once and the failure count
// stays as it is.
void ApplovinAdsManager::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdErrorInfo&, const AdInfo&) {
  LoadInterstitial();
}

void ApplovinAdsManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) { retryAttemptRewarded = 0; }

// Same back-off as for interstitials but with its own counter, so trouble with one kind does not
// slow the other.
void ApplovinAdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdErrorInfo&) {
  retryAttemptRewarded = retryAttemptRewarded < 1 << 30 ? retryAttemptRewarded + 1 : retryAttemptRewarded;
  invoke("LoadRewardedAd", retryDelay(retryAttemptRewarded));
}

void ApplovinAdsManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {}
void ApplovinAdsManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {}
void ApplovinAdsManager::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo&) {}
// Fetches the next ad only. The callback is not called from here, and no interstitial gap starts.
void ApplovinAdsManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) { LoadRewardedAd(); }

void ApplovinAdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdErrorInfo&, const AdInfo&) {
  LoadRewardedAd();
}

// The caller decides what the reward is worth; the network's label and amount are unused.
void ApplovinAdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
  if (rewardedCallback) {
    // If the callback calls ShowRewardedAd, the member is assigned anew while the function is
    // still running; the local copy keeps the running one alive.
    const RewardedCallback callback = rewardedCallback;  // it may show another ad
    callback(true);
  }
}

void ApplovinAdsManager::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) {}
void ApplovinAdsManager::OnBannerAdLoadFailedEvent(const std::string&, const AdErrorInfo&) {}
void ApplovinAdsManager::OnBannerAdClickedEvent(const std::string&, const AdInfo&) {}
void ApplovinAdsManager::OnBannerAdRevenuePaidEvent(const std::string&, const AdInfo&) {}
void ApplovinAdsManager::OnBannerAdExpandedEvent(const std::string&, const AdInfo&) {}
void ApplovinAdsManager::OnBannerAdCollapsedEvent(const std::string&, const AdInfo&) {}

// Built once, on the first call. The two Load ops are here because the retries reach them by name.
const ClassInfo& ApplovinAdsManager::staticClass() {
  static const ClassInfo& info = ClassBuilder<ApplovinAdsManager>("ApplovinAdsManager")
                                     .readOnly("timer", &ApplovinAdsManager::timer)
                                     .readOnly("retryAttempt", &ApplovinAdsManager::retryAttempt)
                                     .readOnly("retryAttemptRewarded", &ApplovinAdsManager::retryAttemptRewarded)
                                     .op("ShowInterstitialAd", &ApplovinAdsManager::ShowInterstitialAd)
                                     .op("ShowRewardedAd", &ApplovinAdsManager::ShowRewardedAd)
                                     .op("isInterstitialAdAvailable", &ApplovinAdsManager::isInterstitialAdAvailable)
                                     .op("ShowBannerAds", &ApplovinAdsManager::ShowBannerAds)
                                     .op("HideBannerAds", &ApplovinAdsManager::HideBannerAds)
                                     .op("InitializeInterstitialAds", &ApplovinAdsManager::InitializeInterstitialAds)
                                     .op("InitializeRewardedAds", &ApplovinAdsManager::InitializeRewardedAds)
                                     .op("InitializeBannerAds", &ApplovinAdsManager::InitializeBannerAds)
                                     .op("LoadInterstitial", &ApplovinAdsManager::LoadInterstitial)
                                     .op("LoadRewardedAd", &ApplovinAdsManager::LoadRewardedAd)
                                     .build();
  return info;
}

}  // namespace renovo::ads
