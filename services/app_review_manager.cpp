#include "services/app_review_manager.hpp"

#include <memory>

#include "platform/reflection.hpp"
#include "platform/services.hpp"

namespace renovo::studio {

void AppReviewManager::Request() {
  InAppReview* store = Services::current().review;
  if (!store) return;  // no store on this device: nothing to ask
  std::shared_ptr<ReviewClient> client = store->createClient();
  if (!client) return;
  auto flow = client->requestReviewFlow();
  if (!flow) return;
  // The handler keeps the client alive until the flow has answered.
  flow->onCompleted([client](const ReviewOperation<ReviewInfo>& done) {
    if (done.error() != ReviewErrorCode::NoError) return;
    // Whether the dialog showed, and what the player chose, is the store's business.
    client->launchReviewFlow(done.result());
  });
}

const ClassInfo& AppReviewManager::staticClass() {
  static const ClassInfo& info = ClassBuilder<AppReviewManager>("AppReviewManager")
                                     .op("Request", &AppReviewManager::Request)
                                     .build();
  return info;
}

}  // namespace renovo::studio
