#pragma once
// A full-screen in-house ad: picture, title, description, an open and a close button.
// Hidden until its picture has arrived; asks for its ad a second after its first frame.
// Opening or closing removes it.
#include <memory>
#include <optional>
#include <string>

#include "ads/in_house_ad_object.hpp"
#include "platform/component.hpp"
#include "platform/image_downloads.hpp"
#include "platform/resources.hpp"
#include "platform/ui.hpp"

namespace renovo::ads {

class InHouseAdFullScreen : public Component {
  RENOVO_COMPONENT(InHouseAdFullScreen)

  std::shared_ptr<DataAsset> vantorSettings;  // loaded by LoadAd, whatever the scene set
  Ref<Image> inhouseAdImage;
  Ref<Text> inhouseAdTitleText;
  Ref<Text> inhouseAdDscriptionText;

  // Bound to the view's buttons.
  void OpenURL();
  void ClosePressed();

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
  void remove();

  std::optional<InHouseAdObject> adObject;
  ImageRequestId picture_ = 0;
  bool closed_ = false;  // opened or closed: removed, whatever arrives later
};

}  // namespace renovo::ads
