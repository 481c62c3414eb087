#pragma once
// The desktop's stand-in for the store's in-app review flow. A review-flow request
// answers after a short delay, with success or with the failure set for it; a launch
// opens the rating dialog, which a window shows until the player closes it and a run
// without a window only records. Answers come out of advance(), on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <optional>
#include <span>
#include <string_view>

#include "platform/config.hpp"
#include "platform/in_app_review.hpp"

namespace renovo::device {

class SimulatedInAppReview final : public InAppReview {
 public:
  explicit SimulatedInAppReview(double answerDelay = 0.25) : answerDelay_(answerDelay) {}
  // As the deployment sets it: its answer delay and failure.
  explicit SimulatedInAppReview(const InAppReviewBehaviour& behaviour);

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

  void advance(double now);

  // Rating dialogs launched so far.
  int launches() const { return launches_; }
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
};

}  // namespace renovo::device
