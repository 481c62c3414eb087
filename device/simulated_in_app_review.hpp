#pragma once
// The desktop's stand-in for the store's in-app review flow. A review-flow request
// answers after a short delay, with success or with the failure set for it; a launch
// opens the rating dialog, which a window shows until the player closes it and a run
// without a window only records. As a phone's store does, it decides whether the dialog
// comes at all: it keeps a quota (a few a year, none once the player has rated), and a
// launch while an ad is on screen waits until the ad has gone. A launch the quota refuses
// completes as a shown one does: the game cannot tell. Answers come out of advance(), on
// the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/review_quota.hpp"
#include "platform/config.hpp"
#include "platform/in_app_review.hpp"

namespace renovo::device {

class SimulatedInAppReview final : public InAppReview {
 public:
  // The quota in memory, on the system's clock.
  explicit SimulatedInAppReview(double answerDelay = 0.25);
  // As the deployment sets it: its answer delay, failure and quota, the quota kept in
  // `quotaPath` (empty: in memory), `wallClock` giving the seconds of the player's wall
  // clock (null: the system's).
  explicit SimulatedInAppReview(const InAppReviewBehaviour& behaviour, std::string quotaPath = {},
                                std::function<std::int64_t()> wallClock = nullptr);

  struct NamedFailure {
    std::string_view name;
    ReviewErrorCode code;
  };
  // Every failure as the configuration names it ("none", "play_store_not_found", ...).
  static std::span<const NamedFailure> failureNames();
  // The failure of that name; null for other names.
  static std::optional<ReviewErrorCode> errorCodeNamed(std::string_view name);

  std::shared_ptr<ReviewClient> createClient() override;

  // NoError: requests succeed.
  void setFailure(ReviewErrorCode code) { failure_ = code; }
  ReviewErrorCode failure() const { return failure_; }
  // With a window the dialog stays until dismissed; without one it closes as it opens.
  void setDialogsStayOpen(bool stay) { dialogsStayOpen_ = stay; }

  // While this says so (an ad is on screen), launched dialogs wait.
  void setWaitWhile(std::function<bool()> busy) { busy_ = std::move(busy); }

  void advance(double now);

  // Rating dialogs that came up so far.
  int launches() const { return launches_; }
  // Launches the quota kept from showing a dialog, and launches waiting for the screen.
  int refusals() const { return refusals_; }
  int waiting() const { return static_cast<int>(waiting_.size()); }
  const ReviewQuota& quota() const { return quota_; }
  bool dialogOpen() const { return dialogOpen_; }
  // The player closes the dialog (with 0 stars: not now); the launch then completes.
  void dismissDialog(int stars);
  int lastStars() const { return lastStars_; }
  int requests() const { return requests_; }

 private:
  class Client;
  struct Pending {
    double due;
    std::function<void()> fire;
  };

  std::shared_ptr<ReviewOperation<ReviewInfo>> requestFlow();
  std::shared_ptr<ReviewOperation<ReviewLaunchResult>> launch(const ReviewInfo& info);
  void open(const std::shared_ptr<ReviewOperation<ReviewLaunchResult>>& operation);
  std::int64_t wallNow() const;

  double answerDelay_;
  ReviewErrorCode failure_ = ReviewErrorCode::NoError;
  bool dialogsStayOpen_ = false;
  double now_ = 0;
  std::vector<Pending> pending_;
  std::uint64_t nextFlow_ = 1;
  int requests_ = 0;
  int launches_ = 0;
  bool dialogOpen_ = false;
  int lastStars_ = 0;
  std::vector<std::shared_ptr<ReviewOperation<ReviewLaunchResult>>> openLaunches_;
  std::vector<std::shared_ptr<ReviewOperation<ReviewLaunchResult>>> waiting_;
  std::function<bool()> busy_;
  std::function<std::int64_t()> wallClock_;
  ReviewQuota quota_;
  int refusals_ = 0;
};

}  // namespace renovo::device
