#pragma once
// A small in-house ad placed in a scene: a picture and a title that open the advertised
// app's store page when pressed. The picture's children stay hidden until the picture
// has arrived; the ad is asked for a second after the view's first frame.
#include <memory>
#include <optional>
#include <string>

#include "ads/in_house_ad_object.hpp"
#include "platform/component.hpp"
#include "platform/image_downloads.hpp"
#include "platform/resources.hpp"
#include "platform/ui.hpp"

namespace renovo::ads {

class InHouseAdSmall : public Component {
  RENOVO_COMPONENT(InHouseAdSmall)

  std::shared_ptr<DataAsset> vantorSettings;  // loaded by LoadAd, whatever the scene set
  Ref<Image> inhouseAdImage;
  Ref<Text> inhouseAdText;

  // Bound to the view's button; the view stays.
  void OpenURL();

  // The ad received; none until the answer is in.
  const std::optional<InHouseAdObject>& ad() const { return adObject; }

 protected:
  void start() override;
  void onDestroy() override;

 private:
  void LoadAd();
  void WebRequestCallback(const std::string& data);
  void loadAdImage(const InHouseAdObject& ad);
  void reveal();

  std::optional<InHouseAdObject> adObject;
  ImageRequestId picture_ = 0;
};

}  // namespace renovo::ads
