#pragma once
// The ad-mediation network as game code sees it: the SDK's start-up, interstitial,
// rewarded and banner ads, and the events it raises for each. Every event is raised on
// the main thread, between frames.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/math.hpp"

namespace renovo {

// What the network says about an ad it loaded or showed.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string networkName;
  std::string placement;
  double revenue = 0;  // what the network paid for the impression, in dollars
};

struct AdErrorInfo {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

struct AdSdkConfiguration {
  bool isSuccessfullyInitialized = false;
};

enum class BannerPosition { TopCenter, BottomCenter };

// A list of handlers run in the order they subscribed.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
  void clear() { handlers_.clear(); }
  std::size_t handlerCount() const { return handlers_.size(); }
  void raise(const Args&... args) const {
    const auto copy = handlers_;  // a handler may subscribe more
    for (const auto& h : copy) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

// The events of a full-screen format; the revenue and reward events only come from
// rewarded ads.
struct FullScreenAdEvents {
  AdEvent<std::string, AdInfo> loaded;
  AdEvent<std::string, AdErrorInfo> loadFailed;
  AdEvent<std::string, AdInfo> displayed;
  AdEvent<std::string, AdInfo> clicked;
  AdEvent<std::string, AdInfo> revenuePaid;
  AdEvent<std::string, AdInfo> hidden;
  AdEvent<std::string, AdErrorInfo, AdInfo> displayFailed;
  AdEvent<std::string, AdReward, AdInfo> receivedReward;
};

struct BannerAdEvents {
  AdEvent<std::string, AdInfo> loaded;
  AdEvent<std::string, AdErrorInfo> loadFailed;
  AdEvent<std::string, AdInfo> clicked;
  AdEvent<std::string, AdInfo> revenuePaid;
  AdEvent<std::string, AdInfo> expanded;
  AdEvent<std::string, AdInfo> collapsed;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  AdEvent<AdSdkConfiguration> sdkInitialized;
  FullScreenAdEvents interstitialEvents;
  FullScreenAdEvents rewardedEvents;
  BannerAdEvents bannerEvents;

  // The key is a secret: implementations never log or show it.
  virtual void setSdkKey(const std::string& key) = 0;
  // Reports sdkInitialized later, once, when the key and the ad units are accepted.
  virtual void initializeSdk() = 0;
  virtual bool isInitialized() const = 0;

  virtual void loadInterstitial(const std::string& adUnitId) = 0;
  virtual bool isInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void showInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                const std::string& customData = {}) = 0;

  virtual void loadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool isRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void showRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                              const std::string& customData = {}) = 0;

  virtual void createBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  // In the network's own width unit (density-independent points).
  virtual void setBannerWidth(const std::string& adUnitId, float width) = 0;
  virtual void setBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void showBanner(const std::string& adUnitId) = 0;
  virtual void hideBanner(const std::string& adUnitId) = 0;
};

}  // namespace renovo
