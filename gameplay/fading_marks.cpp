/*
 * Places short-lived copies of a template, and works out where a sign stands and which way it
 * faces. The copy is made first, and the fades found on it, inactive children included, give the
 * delay after which it is destroyed.
 */
#include "gameplay/fading_marks.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/put_it_off.hpp"
#include "gameplay/put_it_on.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/rendering.hpp"

namespace renovo::gameplay {

namespace {

template <class Fade>
void longestFade(GameObject& mark, float& longest) {
  for (Fade* fade : mark.getComponentsInChildren<Fade>(true)) {
    if (fade->_alpha == 0) {
      log("FadingMarks: " + fade->gameObject().name() + " fades by 0 and never ends; " + mark.name() +
          " goes after its other fades");
      continue;
    }
    // A part step takes as long as a whole one: an _alpha of 10 needs ceil(25.5) = 26 steps, so
    // with a delay of 1 and a time of 0.1 the fade lasts 3.6 seconds.
    const float steps = std::ceil(255.0f / static_cast<float>(fade->_alpha));
    longest = std::max(longest, fade->delayToStart + steps * fade->time);
  }
}

}  // namespace

GameObject* FadingMarks::leave(const std::shared_ptr<Template>& mark, const Vec3& position, const Quat& rotation) {
  if (!mark) return nullptr;
  GameObject* copy = instantiate(*mark, position, rotation);
  if (copy) destroy(copy, lifetime(*copy));
  return copy;
}

float FadingMarks::lifetime(GameObject& mark) {
  float longest = 0;
  longestFade<Put_it_On>(mark, longest);
  longestFade<Put_it_Off>(mark, longest);
  return longest;
}

Vec3 FadingMarks::abovePlace(GameObject& item, const Vec3& eye) {
  bool any = false;
  Bounds look;
  for (MeshRenderer* r : item.getComponentsInChildren<MeshRenderer>(true)) {
    // The first box replaces the default one, which must not count toward the item's look.
    if (any) look.encapsulate(r->bounds());
    else look = r->bounds();
    any = true;
  }
  if (!any) look = Bounds{item.transform().position(), Vec3(0, 0, 0)};
  // An item's top at 2.4 with eyes at 1.6 gives min(2.55, 1.85) = 1.85.
  const float top = std::min(look.max().y + SignGap, eye.y + OverEyes);
  return Vec3(look.center.x, top, look.center.z);
}

Quat FadingMarks::facing(const Vec3& at, const Vec3& eye) {
  // A sign's face looks along -z: its +z points away from the eye.
  const Vec3 away = at - eye;
  // Height is left out, so the sign stays upright. An away of (1, 0, 0) gives a yaw of 90 degrees.
  const float yaw = std::atan2(away.x, away.z) * 180.0f / 3.14159265358979f;
  return eulerToQuat(Vec3(0, yaw, 0));
}

}  // namespace renovo::gameplay
