#pragma once
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace renovo::engine {

// A deep copy of `original` into `scene` (under `parent` when given) whose references
// into the original point into the copy. Nothing is woken: the caller decides when.
GameObject& cloneQuietly(const GameObject& original, Scene& scene, Transform* parent);

}  // namespace renovo::engine
