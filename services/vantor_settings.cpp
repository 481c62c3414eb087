/*
 * Gives typed access to one authored settings asset: LoadAsset fetches it, In picks the
 * VantorSettings object out of it, and staticClass lists the fields under the names used as the
 * asset's keys.
 */
#include "services/vantor_settings.hpp"

#include "platform/reflection.hpp"

namespace renovo::studio {

std::shared_ptr<DataAsset> VantorSettings::LoadAsset() { return Resources::load<DataAsset>(ResourceName); }

// A null asset gives null, so the result of LoadAsset can be passed straight in and only this
// result needs a check. The raw pointer does not share ownership of the asset, so the caller keeps
// the shared_ptr while using it.
VantorSettings* VantorSettings::In(const std::shared_ptr<DataAsset>& asset) {
  return asset ? asset->get<VantorSettings>() : nullptr;
}

// Each string must match the asset's key letter for letter, including Loading_Screent_Title_Sprite
// as spelled; renaming one here alone breaks the match.
const ClassInfo& VantorSettings::staticClass() {
  // Declaration order; the names are the keys of the authored asset.
  static const ClassInfo& info =
      ClassBuilder<VantorSettings>("VantorSettings")
          .field("AdNet_iOS_GameId", &VantorSettings::AdNet_iOS_GameId)
          .field("AdNet_Android_GameId", &VantorSettings::AdNet_Android_GameId)
          .field("AdNet_Android_Interstitial_AdUnitId", &VantorSettings::AdNet_Android_Interstitial_AdUnitId)
          .field("AdNet_IOS_Interstitial_AdUnitId", &VantorSettings::AdNet_IOS_Interstitial_AdUnitId)
          .field("AdNet_Android_Rewarded_AdUnitId", &VantorSettings::AdNet_Android_Rewarded_AdUnitId)
          .field("AdNet_IOS_Rewarded_AdUnitId", &VantorSettings::AdNet_IOS_Rewarded_AdUnitId)
          .field("AdNet_Android_Banner_AdUnitId", &VantorSettings::AdNet_Android_Banner_AdUnitId)
          .field("AdNet_IOS_Banner_AdUnitId", &VantorSettings::AdNet_IOS_Banner_AdUnitId)
          .field("InHouse_Ad_Small_Id", &VantorSettings::InHouse_Ad_Small_Id)
          .field("InHouse_Ad_FullScreen_Id", &VantorSettings::InHouse_Ad_FullScreen_Id)
          .field("Notification_Small_Icon", &VantorSettings::Notification_Small_Icon)
          .field("Notification_Large_Icon", &VantorSettings::Notification_Large_Icon)
          .field("Loading_Screen_Background_Sprite", &VantorSettings::Loading_Screen_Background_Sprite)
          .field("Loading_Screent_Title_Sprite", &VantorSettings::Loading_Screent_Title_Sprite)
          .field("Loading_Hint_Texts", &VantorSettings::Loading_Hint_Texts)
          .build();
  return info;
}

}  // namespace renovo::studio
