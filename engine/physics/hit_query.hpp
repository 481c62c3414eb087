#pragma once
// Questions about the physics world in plain text, for the script runner and tools.
#include <optional>
#include <string>

#include "platform/math.hpp"

namespace renovo::engine {

// The path of the object that the ray's nearest hit belongs to (trigger volumes included,
// every layer); nothing when the ray hits nothing.
std::optional<std::string> nearestHitPath(const Vec3& origin, const Vec3& direction, float length);
// The same as text: the path, or "none".
std::string describeNearestHit(const Vec3& origin, const Vec3& direction, float length);

}  // namespace renovo::engine
