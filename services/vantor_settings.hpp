#pragma once
// The studio's settings for the app: the loading screen's pictures and hints, the ids of
// the two in-house ads, notification icons and the ids of a second ad network. One data
// asset, content/assets/VantorSettings.json, holds it; nothing writes it at run time.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/resources.hpp"
#include "platform/sprite.hpp"

namespace renovo::studio {

class VantorSettings : public Component {
  RENOVO_COMPONENT(VantorSettings)

  // The resource name every reader loads it by.
  static constexpr const char* ResourceName = "VantorSettings";

  // Another ad network's game ids and placements; the game shows none of its ads.
  std::string AdNet_iOS_GameId = "5120871";
  std::string AdNet_Android_GameId = "5120870";
  std::string AdNet_Android_Interstitial_AdUnitId = "Interstitial_Android";
  std::string AdNet_IOS_Interstitial_AdUnitId = "Interstitial_iOS";
  std::string AdNet_Android_Rewarded_AdUnitId = "Rewarded_Android";
  std::string AdNet_IOS_Rewarded_AdUnitId = "Rewarded_iOS";
  std::string AdNet_Android_Banner_AdUnitId = "Banner_Android";
  std::string AdNet_IOS_Banner_AdUnitId = "Banner_iOS";
  // The in-house ad service's ids of the small and the full-screen ad.
  int InHouse_Ad_Small_Id = 1;
  int InHouse_Ad_FullScreen_Id = 2;
  std::shared_ptr<Sprite> Notification_Small_Icon;
  std::shared_ptr<Sprite> Notification_Large_Icon;
  std::shared_ptr<Sprite> Loading_Screen_Background_Sprite;
  std::shared_ptr<Sprite> Loading_Screent_Title_Sprite;
  std::vector<std::string> Loading_Hint_Texts;

  // The shipped asset, the same one for every reader; null (and the loader's one log
  // line) when the content has none.
  static std::shared_ptr<DataAsset> LoadAsset();
  // The settings an asset holds; null for a null asset or one without them.
  static VantorSettings* In(const std::shared_ptr<DataAsset>& asset);
};

}  // namespace renovo::studio
