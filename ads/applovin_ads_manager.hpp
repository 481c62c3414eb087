#pragma once
// The one way the game shows ads from the mediation network: keeps an interstitial and a
// rewarded ad loaded, retries failed loads with a back-off, holds a gap after each
// interstitial and hands a rewarded ad's reward to its caller. One instance lives for the
// whole run; it logs nothing and reports no failure.
#include <functional>
#include <string>

#include "platform/ad_network.hpp"
#include "platform/component.hpp"

namespace renovo::ads {

void installAdsStartupHook();

class ApplovinAdsManager : public Component {
  RENOVO_COMPONENT(ApplovinAdsManager)

  using RewardedCallback = std::function<void(bool)>;

  ApplovinAdsManager();

  // The shared instance; null only before the first scene has finished loading.
  static ApplovinAdsManager* SharedInstance();

  // Shows an interstitial when one is loaded and no gap runs; otherwise nothing.
  void ShowInterstitialAd();
  // True: an ad is on screen and `callback(true)` follows when the network reports the
  // reward. False: nothing shown, `callback` never called for this request.
  bool ShowRewardedAd(RewardedCallback callback);
  bool isInterstitialAdAvailable();
  void ShowBannerAds();
  void HideBannerAds();

  // Run once each, when the network reports that it is initialised.
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();

  static constexpr float MinTimeGap = 10.0f;  // seconds after an interstitial closes

  // For tests and tools: what the manager holds now.
  float gapTimer() const { return timer; }
  int interstitialRetryAttempt() const { return retryAttempt; }
  int rewardedRetryAttempt() const { return retryAttemptRewarded; }

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  friend void installAdsStartupHook();
  // Adopts the scene's "ApplovinAdsManager" object or creates one; once per run.
  static void Initialize();

  void LoadInterstitial();
  void LoadRewardedAd();

  void OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const AdErrorInfo& errorInfo);
  void OnInterstitialDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnInterstitialClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnInterstitialHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const AdErrorInfo& errorInfo,
                                            const AdInfo& adInfo);

  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const AdErrorInfo& errorInfo);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnRewardedAdHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const AdErrorInfo& errorInfo,
                                        const AdInfo& adInfo);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward, const AdInfo& adInfo);

  void OnBannerAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const AdErrorInfo& errorInfo);
  void OnBannerAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnBannerAdExpandedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnBannerAdCollapsedEvent(const std::string& adUnitId, const AdInfo& adInfo);

  // Seconds before the next load after `attempts` failures in a row: 2, 4, ... 64.
  static float retryDelay(int attempts);

  std::string adUnitIdInter;
  std::string adUnitIdRewarded;
  std::string bannerAdUnitId;
  float timer = 0;  // seconds left of the interstitial gap
  int retryAttempt = 0;
  RewardedCallback rewardedCallback;
  static Ref<ApplovinAdsManager> sharedInstance;
  int retryAttemptRewarded = 0;
};

}  // namespace renovo::ads
