/*
 * Calls staticClass on each of the five ad components, so their class descriptions are built; a
 * new component here needs its own line.
 */
#include "ads/classes.hpp"

#include "ads/applovin_ads_manager.hpp"
#include "ads/in_house_ad_full_screen.hpp"
#include "ads/in_house_ad_manager.hpp"
#include "ads/in_house_ad_small.hpp"
#include "ads/web_request_manager.hpp"

namespace renovo::ads {

void registerAdsClasses() {
  ApplovinAdsManager::staticClass();
  WebRequestManager::staticClass();
  InHouseAdManager::staticClass();
  InHouseAdFullScreen::staticClass();
  InHouseAdSmall::staticClass();
}

}  // namespace renovo::ads
