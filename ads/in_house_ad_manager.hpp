#pragma once
// Puts the full-screen in-house ad on screen, from its template; the view runs by itself
// from then on. One per scene: made on first use, or placed in the scene, which can
// then have it show the ad a while after the scene opens.
#include "platform/component.hpp"
#include "platform/object.hpp"

namespace renovo::ads {

class InHouseAdManager : public Component {
  RENOVO_COMPONENT(InHouseAdManager)

  static InHouseAdManager* SharedInstance();

  void ShowFullScreenAd();

  float showFullScreenAdAfter = -1;  // seconds of game time after the first frame; below 0: never

 protected:
  void awake() override;
  void start() override;

 private:
  static Ref<InHouseAdManager> sharedInstance;
};

}  // namespace renovo::ads
