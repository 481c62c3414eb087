#pragma once
// Puts the full-screen in-house ad on screen, from its template; the view runs by itself
// from then on. One per scene, made on first use.
#include "platform/component.hpp"
#include "platform/object.hpp"

namespace renovo::ads {

class InHouseAdManager : public Component {
  RENOVO_COMPONENT(InHouseAdManager)

  static InHouseAdManager* SharedInstance();

  void ShowFullScreenAd();

 private:
  static Ref<InHouseAdManager> sharedInstance;
};

}  // namespace renovo::ads
