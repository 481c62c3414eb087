#include "ads/classes.hpp"

#include "ads/applovin_ads_manager.hpp"
#include "ads/web_request_manager.hpp"

namespace renovo::ads {

void registerAdsClasses() {
  ApplovinAdsManager::staticClass();
  WebRequestManager::staticClass();
}

}  // namespace renovo::ads
