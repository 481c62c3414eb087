/*
 * Works out where an object's blob shadow lies from the joined bounds of its enabled meshes and a
 * ray cast down from them. Nothing is kept between calls, so each call follows the object's
 * present place.
 */
#include "engine/render/contact_shadow.hpp"

#include <algorithm>

#include "platform/game_object.hpp"
#include "platform/physics.hpp"
#include "platform/reflection.hpp"
#include "platform/rendering.hpp"
#include "platform/transform.hpp"

namespace renovo::engine {

std::optional<ShadowPatch> ContactShadow::patch() const {
  if (!(fadeHeight > 0)) return std::nullopt;
  std::optional<Bounds> box;
  for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>()) {
    if (!r->enabled() || !r->mesh()) continue;
    if (box) box->encapsulate(r->bounds());
    else box = r->bounds();
  }
  if (!box) return std::nullopt;
  const Vec3 lo = box->min();
  // From a little inside its bottom: a thin rug's own top is then above the ray.
  const Vec3 from(box->center.x, lo.y + std::min(0.05f, box->extents.y), box->center.z);
  // The ray starts above the bottom, so it is lengthened by as much and still ends fadeHeight
  // below the bottom.
  const float reach = fadeHeight + (from.y - lo.y);
  for (const RaycastHit& hit : Physics::raycastAll(from, Vec3(0, -1, 0), reach, LayerMask{}, false)) {
    const Transform* t = hit.transform();
    // The object's own colliders and its children's are no floor.
    if (t && (t == &transform() || t->isChildOf(transform()))) continue;
    // A floor hit above the object's bottom counts as touching it.
    const float height = std::max(0.0f, lo.y - hit.point.y);
    const float fade = 1 - height / fadeHeight;
    if (fade <= 0) return std::nullopt;
    // With the default fields, 0.75 above the floor gives fade 0.5, alpha 0.275 and a growth of
    // 1.3 * 1.375, about 1.79.
    const float grow = spread * (1 + 0.5f * height);
    return ShadowPatch{Vec3(box->center.x, hit.point.y, box->center.z),
                       Vec2(box->extents.x * 2 * grow, box->extents.z * 2 * grow), darkness * fade};
  }
  return std::nullopt;
}

const ClassInfo& ContactShadow::staticClass() {
  static const ClassInfo& info = ClassBuilder<ContactShadow>("ContactShadow")
                                     .field("spread", &ContactShadow::spread)
                                     .field("darkness", &ContactShadow::darkness)
                                     .field("fadeHeight", &ContactShadow::fadeHeight)
                                     .build();
  return info;
}

}  // namespace renovo::engine
