#include "ads/classes.hpp"

#include "ads/applovin_ads_manager.hpp"

namespace renovo::ads {

void registerAdsClasses() { ApplovinAdsManager::staticClass(); }

}  // namespace renovo::ads
