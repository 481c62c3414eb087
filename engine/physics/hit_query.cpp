#include "engine/physics/hit_query.hpp"

#include "platform/game_object.hpp"
#include "platform/physics.hpp"

namespace renovo::engine {

std::string describeNearestHit(const Vec3& origin, const Vec3& direction, float length) {
  RaycastHit hit;
  if (!Physics::raycast(origin, direction, length, LayerMask{}, true, hit) || !hit.object()) return "none";
  return hit.object()->path();
}

}  // namespace renovo::engine
