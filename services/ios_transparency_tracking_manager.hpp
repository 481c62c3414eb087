#pragma once
// Holds the request for permission to track the player across apps; on this platform the
// request does nothing. Created on first use, it lives for the whole run.
#include "platform/component.hpp"

namespace renovo::studio {

class IOSTransparencyTrackingManager : public Component {
  RENOVO_COMPONENT(IOSTransparencyTrackingManager)

  static IOSTransparencyTrackingManager* SharedInstance();
  void RequestTracking();

 private:
  static Ref<IOSTransparencyTrackingManager> sharedInstance;
};

}  // namespace renovo::studio
