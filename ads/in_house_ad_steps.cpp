/*
 * Builds the picture request for both in-house views and switches child objects on or off. Each
 * request event first checks that the view still exists and is active, then logs or reveals.
 */
#include "ads/in_house_ad_steps.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/services.hpp"
#include "platform/ui.hpp"

namespace renovo::ads {
namespace {

// The order matters: a Ref to a destroyed view tests false, and only a live one is asked for its
// object.
bool heard(const Ref<Component>& view) { return view && view->gameObject().activeInHierarchy(); }

}  // namespace

ImageRequestId requestAdPicture(Component& view, const InHouseAdObject& ad, Ref<Image> target,
                                std::function<void()> reveal) {
  ImageDownloader* images = Services::current().images;
  // The callers read 0 as no request, so they have nothing to cancel later.
  if (!images) return 0;
  const Ref<Component> self(&view);
  ImageRequest request;
  request.source = ad.image;
  request.fadeTime = 2;
  request.target = std::move(target);
  request.keepOnDevice = true;
  request.onStarted = [self] {
    if (heard(self)) log("Download has been started.");
  };
  request.onProgress = [self](int percent) {
    if (heard(self)) log("Download progress: " + std::to_string(percent));
  };
  // An inactive view is not revealed by this event, which is why the views keep their own object
  // active while they wait.
  request.onDownloaded = [self, reveal = std::move(reveal)] {
    if (heard(self)) reveal();
  };
  request.onLoaded = [self] {
    if (heard(self)) log("Image has been loaded.");
  };
  request.onError = [self](const std::string& message) {
    if (heard(self)) log("Got error : " + message);
  };
  request.onEnd = [self] {
    if (heard(self)) log("Operation has been finished.");
  };
  return images->start(std::move(request));
}

void setChildrenActive(GameObject& parent, bool active) {
  const auto children = parent.transform().children();  // a copy: activation may run code
  for (Transform* child : children) child->gameObject().setActive(active);
}

}  // namespace renovo::ads
