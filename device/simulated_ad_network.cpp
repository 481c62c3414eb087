/*
 * Plays an ad SDK in simulated time. Loads, shows and closes change the state at once and queue
 * their events through later(); advance() then moves now_ on and raises those that have come due.
 * Each full-screen format has a slot that a load takes and a show empties, while both formats
 * share the single onScreen_. Nothing loads until initializeSdk() has gone through, so its event
 * has to come out of advance() before the first load can succeed.
 */
#include "device/simulated_ad_network.hpp"

#include <algorithm>

#include "device/ad_settings_check.hpp"

namespace renovo::device {

SimulatedAdNetwork::SimulatedAdNetwork(const DeploymentConfig& config, std::uint32_t seed)
    : behaviour_(config.adNetwork),
      configuredKey_(config.adSdkKey),
      interstitialUnit_(config.interstitialAdUnitId),
      rewardedUnit_(config.rewardedAdUnitId),
      bannerUnit_(config.bannerAdUnitId),
      startupProblem_(adSettingsProblem(config)),
      random_(seed) {}

// A zero or negative delay still waits for advance(), so a caller is not called back from inside
// its own call. The running number keeps events of equal due time in the order they were queued.
void SimulatedAdNetwork::later(double delay, std::function<void()> fire) {
  pending_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(fire)});
}

void SimulatedAdNetwork::advance(double now) {
  // Time does not run backwards: a smaller `now` leaves the clock where it was.
  now_ = std::max(now_, now);
  // Queued before the loop with no delay, the reward goes out in this same call. An ad shown at 10
  // with a length of 5 pays in the first advance that reaches 15.
  if (onScreen_ && now_ - onScreen_->shownAt >= behaviour_.rewardedAdLength) payReward();
  // An event may queue more; those wait for their own time, and a later advance.
  while (true) {
    // Earliest due first, then the lower number: with (2.0, 7), (1.5, 8) and (2.0, 9) waiting, 8
    // fires first, then 7, then 9.
    auto due = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (due == pending_.end() || due->due > now_) break;
    // Taken out and erased before it runs, because the event may queue another, and a push into
    // pending_ can move the elements and leave `due` dangling.
    std::function<void()> fire = std::move(due->fire);
    pending_.erase(due);
    fire();
  }
}

void SimulatedAdNetwork::initializeSdk() {
  // A repeated call, whether the first is still waiting or already done, queues nothing, so
  // sdkInitialized is raised once.
  if (initialized_ || initializing_) return;
  // A deployment whose values lack their forms, or a key other than the deployment's,
  // never initialises; the start-up line has said why, and a key is never repeated.
  if (!startupProblem_.empty() || key_ != configuredKey_ || !isValidSdkKey(key_)) return;
  initializing_ = true;
  later(behaviour_.initializationDelay, [this] {
    initializing_ = false;
    initialized_ = true;
    sdkInitialized.raise(AdSdkConfiguration{true});
  });
}

const std::string& SimulatedAdNetwork::unitOf(Format format) const {
  return format == Format::Interstitial ? interstitialUnit_ : rewardedUnit_;
}

FullScreenAdEvents& SimulatedAdNetwork::eventsOf(Format format) {
  return format == Format::Interstitial ? interstitialEvents : rewardedEvents;
}

AdInfo SimulatedAdNetwork::info(const std::string& adUnitId, const std::string& placement) const {
  return AdInfo{adUnitId, "Renovo simulated network", placement, 0.002};
}

bool SimulatedAdNetwork::fills(Format format) {
  const auto index = static_cast<std::size_t>(format);
  // A forced answer returns before the draw and leaves random_ untouched. Otherwise the draw lies
  // in [0, 1), so a rate of 0 never fills and a rate of 1 always does.
  if (forcedFill_[index]) return *forcedFill_[index];
  const double rate = format == Format::Interstitial ? behaviour_.interstitialFillRate : behaviour_.rewardedFillRate;
  return std::uniform_real_distribution<double>(0, 1)(random_) < rate;
}

void SimulatedAdNetwork::setFill(Format format, bool on) { forcedFill_[static_cast<std::size_t>(format)] = on; }

void SimulatedAdNetwork::load(Format format, const std::string& adUnitId) {
  // The lambdas below outlive this local reference, but capturing a reference by reference binds
  // them to the event set itself, not to the local name.
  FullScreenAdEvents& events = eventsOf(format);
  if (!initialized_ || adUnitId != unitOf(format)) {
    // A refused load leaves the slot alone and still answers with an event. Being uninitialised is
    // reported ahead of a wrong unit.
    const int code = initialized_ ? kUnknownAdUnit : kNotInitialized;
    later(0, [&events, adUnitId, code] { events.loadFailed.raise(adUnitId, AdErrorInfo{code, "load refused"}); });
    return;
  }
  Slot& slot = slots_[static_cast<std::size_t>(format)];
  if (slot != Slot::Empty) return;  // one ad per unit, loading or loaded
  slot = Slot::Loading;
  // Decided when the load starts, not when it answers, so setFill() during the latency changes
  // only later loads.
  const bool filled = fills(format);
  later(behaviour_.loadLatency, [this, format, &events, adUnitId, filled] {
    Slot& s = slots_[static_cast<std::size_t>(format)];
    if (filled) {
      // The slot is set before the event is raised: a handler of `loaded` finds the ad ready, and
      // a handler of `loadFailed` can load again at once because the slot is Empty.
      s = Slot::Ready;
      events.loaded.raise(adUnitId, info(adUnitId));
    } else {
      s = Slot::Empty;
      events.loadFailed.raise(adUnitId, AdErrorInfo{kNoFill, "no fill"});
    }
  });
}

bool SimulatedAdNetwork::isReady(Format format, const std::string& adUnitId) const {
  return initialized_ && adUnitId == unitOf(format) && slots_[static_cast<std::size_t>(format)] == Slot::Ready;
}

void SimulatedAdNetwork::show(Format format, const std::string& adUnitId, const std::string& placement) {
  FullScreenAdEvents& events = eventsOf(format);
  const AdInfo shownInfo = info(adUnitId, placement);
  Slot& slot = slots_[static_cast<std::size_t>(format)];
  // Only one ad can hold the screen. A show while another is up answers kNotReady, and the loaded
  // ad stays in its slot.
  const bool ready = isReady(format, adUnitId) && !onScreen_;
  if (!ready || failNextDisplay_) {
    const int code = ready ? kDisplayFailed : kNotReady;
    // A failed display uses up the loaded ad, as the real thing does.
    if (ready) slot = Slot::Empty;
    // The forced failure is spent by the next show that does not succeed for either reason, even
    // one that had no ad ready and so reports kNotReady.
    failNextDisplay_ = false;
    later(0, [&events, adUnitId, code, shownInfo] {
      events.displayFailed.raise(adUnitId, AdErrorInfo{code, "display failed"}, shownInfo);
    });
    return;
  }
  // Emptied as the ad goes up, so the next ad of this format can load while this one is still on
  // screen.
  slot = Slot::Empty;
  onScreen_ = OnScreen{format, adUnitId, now_, false};
  if (screenChanged_) screenChanged_();
  // Both events are due at now_; their queue numbers put `displayed` ahead of `revenuePaid`.
  later(0, [&events, adUnitId, shownInfo] { events.displayed.raise(adUnitId, shownInfo); });
  if (format == Format::Rewarded)
    later(0, [&events, adUnitId, shownInfo] { events.revenuePaid.raise(adUnitId, shownInfo); });
}

void SimulatedAdNetwork::showInterstitial(const std::string& adUnitId, const std::string& placement,
                                          const std::string&) {
  show(Format::Interstitial, adUnitId, placement);
}

void SimulatedAdNetwork::showRewardedAd(const std::string& adUnitId, const std::string& placement,
                                        const std::string&) {
  show(Format::Rewarded, adUnitId, placement);
}

// Pays however short the time on screen was. The reward is queued before the close, so
// receivedReward reaches the game before hidden does.
void SimulatedAdNetwork::finishAd() {
  if (!onScreen_) return;
  payReward();
  closeAd();
}

void SimulatedAdNetwork::payReward() {
  // advance() gets here on every call once the length has passed; rewardPaid is what keeps the
  // reward to one.
  if (!onScreen_ || onScreen_->format != Format::Rewarded || onScreen_->rewardPaid) return;
  onScreen_->rewardPaid = true;
  // Copied, since closeAd() may have reset onScreen_ by the time the event fires.
  const std::string unit = onScreen_->adUnitId;
  later(0, [this, unit] { rewardedEvents.receivedReward.raise(unit, AdReward{"coins", 1}, info(unit)); });
}

void SimulatedAdNetwork::closeAd() {
  if (!onScreen_) return;
  // What the event needs is read before the reset destroys the OnScreen record.
  FullScreenAdEvents& events = eventsOf(onScreen_->format);
  const std::string unit = onScreen_->adUnitId;
  const AdInfo closed = info(unit);
  onScreen_.reset();
  if (screenChanged_) screenChanged_();
  later(0, [&events, unit, closed] { events.hidden.raise(unit, closed); });
}

// ---- the banner ----

SimulatedAdNetwork::Banner* SimulatedAdNetwork::bannerFor(const std::string& adUnitId) {
  // The pointer leads into banner_ and lasts until createBanner() puts a new banner there. Null
  // for another unit, which turns the setters below into no-ops.
  return banner_ && banner_->adUnitId == adUnitId ? &*banner_ : nullptr;
}

void SimulatedAdNetwork::createBanner(const std::string& adUnitId, BannerPosition position) {
  if (!initialized_ || adUnitId != bannerUnit_) {
    later(0, [this, adUnitId] { bannerEvents.loadFailed.raise(adUnitId, AdErrorInfo{kUnknownAdUnit, "refused"}); });
    return;
  }
  // Starts from the defaults: width, colour, extra parameters and visibility set on an earlier
  // banner are gone and have to be set again.
  banner_ = Banner{};
  banner_->adUnitId = adUnitId;
  banner_->position = position;
  // Draws from the same random_ as the full-screen loads, but setFill() has no say here.
  const bool filled = std::uniform_real_distribution<double>(0, 1)(random_) < behaviour_.bannerFillRate;
  later(behaviour_.loadLatency, [this, adUnitId, filled] {
    if (!bannerFor(adUnitId)) return;
    if (filled) {
      banner_->loaded = true;
      bannerEvents.loaded.raise(adUnitId, info(adUnitId));
    } else {
      bannerEvents.loadFailed.raise(adUnitId, AdErrorInfo{kNoFill, "no fill"});
    }
  });
}

void SimulatedAdNetwork::setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                                 const std::string& value) {
  if (Banner* b = bannerFor(adUnitId)) b->extraParameters[key] = value;
}

void SimulatedAdNetwork::setBannerWidth(const std::string& adUnitId, float width) {
  if (Banner* b = bannerFor(adUnitId)) b->width = width;
}

void SimulatedAdNetwork::setBannerBackgroundColor(const std::string& adUnitId, Color color) {
  if (Banner* b = bannerFor(adUnitId)) b->background = color;
}

void SimulatedAdNetwork::showBanner(const std::string& adUnitId) {
  // Independent of `loaded`: a banner may be marked shown before its load has answered.
  if (Banner* b = bannerFor(adUnitId)) b->shown = true;
}

void SimulatedAdNetwork::hideBanner(const std::string& adUnitId) {
  if (Banner* b = bannerFor(adUnitId)) b->shown = false;
}

}  // namespace renovo::device
