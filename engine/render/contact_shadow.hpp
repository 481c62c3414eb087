#pragma once
// A soft dark blob on the floor under something that is moved, bought or sold: the cheap
// stand-in for its shadow, which follows it wherever it is carried and leaves nothing behind
// (what never moves has its shadows baked, tools/light_bake.hpp). The floor is what a ray
// straight down from the object's middle meets first, past the object itself; the higher
// the object stands above it, the wider and fainter the blob.
#include <optional>

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace renovo::engine {

struct ShadowPatch {
  Vec3 centre;  // on the floor
  Vec2 size;    // along x and z
  float alpha;
};

class ContactShadow : public Component {
  RENOVO_COMPONENT(ContactShadow)
  // The blob's size as a share of the object's footprint.
  float spread = 1.3f;
  // Its darkness under an object that stands on the floor.
  float darkness = 0.55f;
  // From this height over the floor on, nothing shows.
  float fadeHeight = 1.5f;

  // Where the blob lies now; none when nothing of the object is drawn, no floor lies within
  // the fade height below it, or the fade height is not positive.
  std::optional<ShadowPatch> patch() const;
};

}  // namespace renovo::engine
