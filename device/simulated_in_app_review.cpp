/*
 * Answers review requests after a delay and decides whether a launch brings up a dialog. Clients
 * pass both calls on to the store. requestFlow() queues its answer in pending_; launch() goes to
 * open(), or to waiting_ while the screen is busy. advance() delivers the answers that are due and
 * then retries the waiting launches, so it has to be called regularly. A dialog that stays open
 * holds its launches in openLaunches_ until dismissDialog() completes them.
 */
#include "device/simulated_in_app_review.hpp"

#include <algorithm>
#include <ctime>

namespace renovo::device {

// Holds a plain reference, so the store must outlive every client it has created.
class SimulatedInAppReview::Client final : public ReviewClient {
 public:
  explicit Client(SimulatedInAppReview& store) : store_(store) {}
  std::shared_ptr<ReviewOperation<ReviewInfo>> requestReviewFlow() override { return store_.requestFlow(); }
  std::shared_ptr<ReviewOperation<ReviewLaunchResult>> launchReviewFlow(const ReviewInfo& info) override {
    return store_.launch(info);
  }

 private:
  SimulatedInAppReview& store_;
};

namespace {
ReviewQuota::Rules rulesOf(const InAppReviewBehaviour& behaviour) {
  return {static_cast<int>(behaviour.quota), behaviour.quotaDays};
}
}  // namespace

SimulatedInAppReview::SimulatedInAppReview(double answerDelay)
    : answerDelay_(answerDelay), quota_({}, rulesOf(InAppReviewBehaviour{})) {}

// A failure name that is not in the table counts as NoError, so requests then succeed.
SimulatedInAppReview::SimulatedInAppReview(const InAppReviewBehaviour& behaviour, std::string quotaPath,
                                           std::function<std::int64_t()> wallClock)
    : answerDelay_(behaviour.answerDelay),
      failure_(errorCodeNamed(behaviour.failure).value_or(ReviewErrorCode::NoError)),
      wallClock_(std::move(wallClock)),
      quota_(std::move(quotaPath), rulesOf(behaviour)) {}

std::int64_t SimulatedInAppReview::wallNow() const {
  return wallClock_ ? wallClock_() : static_cast<std::int64_t>(std::time(nullptr));
}

namespace {
constexpr SimulatedInAppReview::NamedFailure kFailures[] = {
    {"none", ReviewErrorCode::NoError},
    {"error_unknown", ReviewErrorCode::ErrorUnknown},
    {"play_store_not_found", ReviewErrorCode::PlayStoreNotFound},
    {"play_store_version_outdated", ReviewErrorCode::PlayStoreVersionOutdated},
    {"client_not_available", ReviewErrorCode::ClientNotAvailable},
};
}  // namespace

std::span<const SimulatedInAppReview::NamedFailure> SimulatedInAppReview::failureNames() { return kFailures; }

std::optional<ReviewErrorCode> SimulatedInAppReview::errorCodeNamed(std::string_view name) {
  for (const NamedFailure& failure : kFailures)
    if (failure.name == name) return failure.code;
  return std::nullopt;
}

std::shared_ptr<ReviewClient> SimulatedInAppReview::createClient() { return std::make_shared<Client>(*this); }

std::shared_ptr<ReviewOperation<ReviewInfo>> SimulatedInAppReview::requestFlow() {
  ++requests_;
  auto operation = std::make_shared<ReviewOperation<ReviewInfo>>();
  // Read at the request: a later setFailure() does not change answers already on their way.
  const ReviewErrorCode answer = failure_;
  // Ids start at 1 and nextFlow_ is the next unused one. After two requests it is 3, so launch()
  // takes 1 and 2 and refuses 0 and 3. A request that will fail uses up an id too.
  const ReviewInfo info{nextFlow_++};
  pending_.push_back({now_ + answerDelay_, [operation, answer, info] {
                        if (answer == ReviewErrorCode::NoError) operation->complete(answer, info);
                        else operation->complete(answer);
                      }});
  return operation;
}

std::shared_ptr<ReviewOperation<ReviewLaunchResult>> SimulatedInAppReview::launch(const ReviewInfo& info) {
  auto operation = std::make_shared<ReviewOperation<ReviewLaunchResult>>();
  // Information that no request of this store handed out launches nothing.
  if (info.flowId == 0 || info.flowId >= nextFlow_) {
    operation->complete(ReviewErrorCode::ErrorUnknown);
    return operation;
  }
  if (busy_ && busy_()) waiting_.push_back(operation);
  else open(operation);
  return operation;
}

void SimulatedInAppReview::open(const std::shared_ptr<ReviewOperation<ReviewLaunchResult>>& operation) {
  // A second launch while the dialog is up is the same dialog.
  if (dialogOpen_) {
    // Joining the open dialog costs no quota and does not count as another launch.
    openLaunches_.push_back(operation);
    return;
  }
  const std::int64_t now = wallNow();
  if (!quota_.allows(now)) {
    ++refusals_;
    operation->complete(ReviewErrorCode::NoError);
    return;
  }
  // Counted as the dialog comes up, so one closed without stars uses the quota as well.
  quota_.recordShown(now);
  ++launches_;
  if (dialogsStayOpen_) {
    dialogOpen_ = true;
    openLaunches_.push_back(operation);
  } else {
    operation->complete(ReviewErrorCode::NoError);
  }
}

void SimulatedInAppReview::dismissDialog(int stars) {
  if (!dialogOpen_) return;
  dialogOpen_ = false;
  // Out-of-range values are pulled in: 7 becomes 5 and -1 becomes 0, which records no rating.
  lastStars_ = std::clamp(stars, 0, 5);
  if (lastStars_ > 0) quota_.recordRating();
  // The dialog is already marked closed and the list moved out before anything completes, because
  // a completion may launch again and add to openLaunches_ during the loop.
  auto open = std::move(openLaunches_);
  openLaunches_.clear();
  for (auto& operation : open) operation->complete(ReviewErrorCode::NoError);
}

void SimulatedInAppReview::advance(double now) {
  now_ = std::max(now_, now);
  // In the order they were asked; a completion may ask again, for a later time.
  while (true) {
    auto due = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.due <= now_; });
    if (due == pending_.end()) break;
    // Moved out and erased first, since the answer may request again and grow pending_.
    auto fire = std::move(due->fire);
    pending_.erase(due);
    fire();
  }
  if (waiting_.empty() || (busy_ && busy_())) return;
  // Same care as above: a launch made by a completion goes into the fresh list. When dialogs stay
  // open, the first launch the quota allows opens one and the rest join it.
  auto ready = std::move(waiting_);
  waiting_.clear();
  for (auto& operation : ready) open(operation);
}

}  // namespace renovo::device
