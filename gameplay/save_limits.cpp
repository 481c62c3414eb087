/*
 * Words the first fault of a saved pose as a clause starting with "its".
 */
#include "gameplay/save_limits.hpp"

#include "platform/text.hpp"
#include "platform/world_bounds.hpp"

namespace renovo::gameplay {

std::string poseProblem(const Vec3& position, const Vec3& eulerAngles) {
  // Position goes first: when both are bad, the angles go unmentioned.
  if (!insideWorld(position))
    return "its position " + toText(position) + " is farther than " + toText(WorldBound) + " from the origin";
  if (!finiteVec(eulerAngles)) return "its angles " + toText(eulerAngles) + " are not all numbers";
  return {};
}

}  // namespace renovo::gameplay
