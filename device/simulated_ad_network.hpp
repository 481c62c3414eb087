#pragma once
// The desktop's stand-in for the ad-mediation network. It serves made-up ads: loads take
// the configured latency and fill at the configured rate, a rewarded ad pays its reward
// once it has been on screen for its length, and every event comes out of advance(),
// which the app runs on the main thread at the start of each frame. It accepts only the
// key and unit ids of the configured deployment, and only when they have their forms.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ad_network.hpp"
#include "platform/config.hpp"

namespace renovo::device {

class SimulatedAdNetwork final : public AdNetwork {
 public:
  enum class Format { Interstitial, Rewarded };

  struct OnScreen {
    Format format;
    std::string adUnitId;
    double shownAt;
    bool rewardPaid;
  };

  struct Banner {
    std::string adUnitId;
    BannerPosition position = BannerPosition::BottomCenter;
    float width = 320;
    Color background = Color(0, 0, 0, 0);
    std::map<std::string, std::string> extraParameters;
    bool shown = false;
    bool loaded = false;
  };

  // Error codes of failed loads and displays.
  static constexpr int kNoFill = 204;
  static constexpr int kNotInitialized = -5;
  static constexpr int kUnknownAdUnit = -5603;
  static constexpr int kNotReady = -23;
  static constexpr int kDisplayFailed = -4205;

  explicit SimulatedAdNetwork(const DeploymentConfig& config, std::uint32_t seed = 20240601);

  // What keeps the network uninitialised, for the one start-up line; empty when nothing.
  const std::string& startupProblem() const { return startupProblem_; }

  // Delivers every event that is due by `now` (real seconds), in the order they arose.
  void advance(double now);

  // ---- what a player (or a script) does with the ads ----
  // Forces every later load of a format to fill or not; the configured rate otherwise.
  void setFill(Format format, bool fills);
  // The next show fails to display.
  void failNextDisplay() { failNextDisplay_ = true; }
  const std::optional<OnScreen>& adOnScreen() const { return onScreen_; }
  // Runs the moment an ad comes on screen or goes, before the game hears of it: the screen
  // is the ad's, or the game's again, at once.
  void setScreenListener(std::function<void()> listener) { screenChanged_ = std::move(listener); }
  // An ad of the format has loaded for the deployment's unit and waits to be shown.
  bool isLoaded(Format format) const { return isReady(format, unitOf(format)); }
  // The ad on screen pays its reward if it is rewarded and has not yet, then closes.
  void finishAd();
  // Closes the ad on screen; a rewarded one closed early pays nothing.
  void closeAd();
  const Banner* banner() const { return banner_ ? &*banner_ : nullptr; }
  bool bannerShown() const { return banner_ && banner_->shown; }
  double rewardedAdLength() const { return behaviour_.rewardedAdLength; }
  double now() const { return now_; }

  // ---- AdNetwork ----
  void setSdkKey(const std::string& key) override { key_ = key; }
  void initializeSdk() override;
  bool isInitialized() const override { return initialized_; }
  void loadInterstitial(const std::string& adUnitId) override { load(Format::Interstitial, adUnitId); }
  bool isInterstitialReady(const std::string& adUnitId) const override {
    return isReady(Format::Interstitial, adUnitId);
  }
  void showInterstitial(const std::string& adUnitId, const std::string& placement,
                        const std::string& customData) override;
  void loadRewardedAd(const std::string& adUnitId) override { load(Format::Rewarded, adUnitId); }
  bool isRewardedAdReady(const std::string& adUnitId) const override { return isReady(Format::Rewarded, adUnitId); }
  void showRewardedAd(const std::string& adUnitId, const std::string& placement,
                      const std::string& customData) override;
  void createBanner(const std::string& adUnitId, BannerPosition position) override;
  void setBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) override;
  void setBannerWidth(const std::string& adUnitId, float width) override;
  void setBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  void showBanner(const std::string& adUnitId) override;
  void hideBanner(const std::string& adUnitId) override;

 private:
  enum class Slot { Empty, Loading, Ready };
  struct Pending {
    double due;
    std::uint64_t order;
    std::function<void()> fire;
  };

  void later(double delay, std::function<void()> fire);
  void load(Format format, const std::string& adUnitId);
  bool isReady(Format format, const std::string& adUnitId) const;
  void show(Format format, const std::string& adUnitId, const std::string& placement);
  // The reward of the rewarded ad on screen, once however often it is earned.
  void payReward();
  bool fills(Format format);
  const std::string& unitOf(Format format) const;
  FullScreenAdEvents& eventsOf(Format format);
  AdInfo info(const std::string& adUnitId, const std::string& placement = {}) const;
  Banner* bannerFor(const std::string& adUnitId);

  AdNetworkBehaviour behaviour_;
  std::string configuredKey_;
  std::string interstitialUnit_, rewardedUnit_, bannerUnit_;
  std::string startupProblem_;
  std::string key_;
  bool initializing_ = false;
  bool initialized_ = false;
  Slot slots_[2] = {Slot::Empty, Slot::Empty};
  std::optional<bool> forcedFill_[2];
  bool failNextDisplay_ = false;
  std::optional<OnScreen> onScreen_;
  std::function<void()> screenChanged_;
  std::optional<Banner> banner_;
  std::mt19937 random_;
  double now_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::vector<Pending> pending_;
};

}  // namespace renovo::device
