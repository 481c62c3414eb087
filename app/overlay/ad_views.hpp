#pragma once
// What a window shows of the simulated ad network and review flow: a full-screen overlay
// with a close button while an ad is on screen (a rewarded one counts down to its
// reward), the banner as a strip at the bottom centre while it is shown, and the
// store's rating dialog while it is open. Views follow the stand-ins' state every frame.
#include "platform/object.hpp"

namespace renovo {
class GameObject;
}
namespace renovo::device {
class SimulatedAdNetwork;
class SimulatedInAppReview;
}  // namespace renovo::device
namespace renovo::engine {
class World;
}

namespace renovo::app {

class AdViews {
 public:
  AdViews(device::SimulatedAdNetwork& network, device::SimulatedInAppReview& review);
  ~AdViews();
  AdViews(const AdViews&) = delete;
  AdViews& operator=(const AdViews&) = delete;
  // Joins the world's frame, after the stand-ins have delivered their events.
  void attach(engine::World& world);
  // Brings the views in line with what is on screen now.
  void sync();

 private:
  void syncAd();
  void syncBanner();
  void syncDialog();

  device::SimulatedAdNetwork& network_;
  device::SimulatedInAppReview& review_;
  Ref<GameObject> ad_;
  int adKind_ = -1;
  Ref<GameObject> adCountdown_;
  Ref<GameObject> banner_;
  Ref<GameObject> dialog_;
};

}  // namespace renovo::app
