#pragma once
// The store's in-app review flow: a client asks for a review flow, which completes later
// (on the main thread, between frames) with an error code and, on success, the review
// information that launching the rating dialog needs.
#include <functional>
#include <memory>
#include <vector>

namespace renovo {

enum class ReviewErrorCode { NoError, ErrorUnknown, PlayStoreNotFound, PlayStoreVersionOutdated, ClientNotAvailable };

struct ReviewInfo {
  unsigned long long flowId = 0;
};

// Reports completion once. A handler attached after completion runs at once.
template <class T>
class ReviewOperation {
 public:
  using Handler = std::function<void(const ReviewOperation&)>;
  bool isDone() const { return done_; }
  ReviewErrorCode error() const { return error_; }
  const T& result() const { return result_; }
  void onCompleted(Handler handler) {
    if (done_) handler(*this);
    else handlers_.push_back(std::move(handler));
  }
  // The service's side.
  void complete(ReviewErrorCode error, T result = {}) {
    if (done_) return;
    done_ = true;
    error_ = error;
    result_ = std::move(result);
    auto handlers = std::move(handlers_);
    handlers_.clear();
    for (auto& h : handlers) h(*this);
  }

 private:
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  T result_{};
  std::vector<Handler> handlers_;
};

struct ReviewLaunchResult {};

class ReviewClient {
 public:
  virtual ~ReviewClient() = default;
  virtual std::shared_ptr<ReviewOperation<ReviewInfo>> requestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation<ReviewLaunchResult>> launchReviewFlow(const ReviewInfo& info) = 0;
};

class InAppReview {
 public:
  virtual ~InAppReview() = default;
  virtual std::shared_ptr<ReviewClient> createClient() = 0;
};

}  // namespace renovo
