/*
 * Asks Physics::raycast for the nearest hit and turns its object into a path; the text form builds
 * on the optional one, so misses and refused rays alike read "none".
 */
#include "engine/physics/hit_query.hpp"

#include "platform/game_object.hpp"
#include "platform/physics.hpp"

namespace renovo::engine {

std::optional<std::string> nearestHitPath(const Vec3& origin, const Vec3& direction, float length) {
  RaycastHit hit;
  if (!Physics::raycast(origin, direction, length, LayerMask{}, true, hit) || !hit.object()) return std::nullopt;
  return hit.object()->path();
}

std::string describeNearestHit(const Vec3& origin, const Vec3& direction, float length) {
  return nearestHitPath(origin, direction, length).value_or("none");
}

}  // namespace renovo::engine
