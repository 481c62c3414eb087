/*
 * Puts its object on an ellipse round `centre` and turns it to face that point. start() and
 * update() both end in place(), which feeds elapsed_, the only changing state, to positionAt().
 */
#include "frontend/backdrop_drift.hpp"

#include <cmath>
#include <numbers>

#include "platform/reflection.hpp"
#include "platform/time.hpp"
#include "platform/transform.hpp"

namespace renovo::frontend {

// With the default fields, 30 seconds are a quarter turn: a is 90 degrees, so the offset from the
// centre is (15, 4, 0). The sway uses 2a, a whole number of cycles per turn, so wrapping the time
// at `period` causes no jump.
Vec3 BackdropDrift::positionAt(double seconds) const {
  const double turn = period > 0 ? seconds / period : 0;
  const double a = startAngle * std::numbers::pi / 180 + 2 * std::numbers::pi * turn;
  return centre + Vec3(static_cast<float>(radiusX * std::sin(a)), static_cast<float>(height + sway * std::sin(2 * a)),
                       static_cast<float>(-radiusZ * std::cos(a)));
}

void BackdropDrift::start() { place(); }

void BackdropDrift::update() {
  // Wrapped each frame so that hours in the menu lose no precision.
  if (period > 0) elapsed_ = std::fmod(elapsed_ + Time::deltaTime(), static_cast<double>(period));
  place();
}

void BackdropDrift::place() {
  Transform& t = transform();
  t.setPosition(positionAt(elapsed_));
  // Comes after the move, since the direction depends on the new position.
  t.lookAt(centre);
}

const ClassInfo& BackdropDrift::staticClass() {
  static const ClassInfo& info = ClassBuilder<BackdropDrift>("BackdropDrift")
                                     .field("centre", &BackdropDrift::centre)
                                     .field("radiusX", &BackdropDrift::radiusX)
                                     .field("radiusZ", &BackdropDrift::radiusZ)
                                     .field("height", &BackdropDrift::height)
                                     .field("sway", &BackdropDrift::sway)
                                     .field("period", &BackdropDrift::period)
                                     .field("startAngle", &BackdropDrift::startAngle)
                                     .build();
  return info;
}

}  // namespace renovo::frontend
