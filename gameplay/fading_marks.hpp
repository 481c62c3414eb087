#pragma once
// The short-lived marks the house leaves where something went: a dust cloud where dirt
// was swept, a "Sold" sign where an item was sold. Each is a copy of a template whose own
// fade components (Put_it_On, Put_it_Off) run it. It stands at the top of the scene, out
// of the house and the bought items that the save walks, should carry no collider for the
// aim ray to meet, and is destroyed once its last fade can have ended.
#include <memory>

#include "platform/math.hpp"
#include "platform/resources.hpp"

namespace renovo::gameplay {

class FadingMarks {
 public:
  // A copy of `mark` at `position`, turned by `rotation`; null (and nothing made) when the
  // scene names no template for it.
  static GameObject* leave(const std::shared_ptr<Template>& mark, const Vec3& position, const Quat& rotation);

  // Seconds of game time from the mark's first frame until every fade on it can have
  // reached its bound: its delay plus a step of `time` for every `_alpha` in 255, the
  // longest over all its fades. A fade that steps by 0 would never end; it is left out
  // with one log line.
  static float lifetime(GameObject& mark);

  // A "Sold" sign's place over a sold item: above the middle of its look, but no higher
  // than just over the eyes at `eye` (a wall's top would be out of sight), turned so that
  // its face looks back at `eye`.
  static Vec3 abovePlace(GameObject& item, const Vec3& eye);
  static Quat facing(const Vec3& at, const Vec3& eye);

  static constexpr float SignGap = 0.15f;   // metres over the item's top
  static constexpr float OverEyes = 0.25f;  // metres over the eyes at most
};

}  // namespace renovo::gameplay
