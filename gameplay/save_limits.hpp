#pragma once
// What a save file may ask of the scene beyond the record's shape. A crafted file can put
// an object anywhere a float reaches, or thousands on one spot; loading takes only what a
// house can hold, so that no save leaves the game stuck.
#include <cstddef>
#include <string>

#include "platform/math.hpp"

namespace renovo::gameplay {

// More bought objects than any real house holds; loading makes the first this many.
inline constexpr std::size_t MaxBoughtObjects = 8'000;

// Why a saved pose cannot be given to an object, or empty when it can: a position outside
// the world's bound, or angles that are no numbers.
std::string poseProblem(const Vec3& position, const Vec3& eulerAngles);

}  // namespace renovo::gameplay
