#pragma once
// Carries the menu's camera slowly round the house on an ellipse, rising and sinking a
// little, always looking at the house. Where it stands depends only on the time spent, so
// a slow frame and a fast one show the same path, and each turn ends where the next starts.
#include "platform/component.hpp"
#include "platform/math.hpp"

namespace renovo::frontend {

class BackdropDrift : public Component {
  RENOVO_COMPONENT(BackdropDrift)

  Vec3 centre{0, 1.5f, 6};  // what the camera looks at, and goes round
  float radiusX = 15;       // half the ellipse's width along x
  float radiusZ = 14;       // half its depth along z
  float height = 4;         // above the centre
  float sway = 0.6f;        // how far it rises and sinks, twice a turn
  float period = 120;       // seconds for one turn; 0 or less stands still
  float startAngle = 0;     // degrees round from the south (-z) side, toward +x

  // Where the camera stands after `seconds` of drifting.
  Vec3 positionAt(double seconds) const;

 protected:
  void start() override;
  void update() override;

 private:
  void place();

  double elapsed_ = 0;  // kept within one turn
};

}  // namespace renovo::frontend
