/*
 * Finds the sky in use by walking the scene's skies in search order, so disabling one hands over
 * to the next enabled one, and registers the gradient's colours for reflection.
 */
#include "engine/render/sky.hpp"

#include "platform/game_object.hpp"
#include "platform/reflection.hpp"

namespace renovo::engine {

Sky* Sky::find() {
  for (Sky* s : findObjectsOfType<Sky>())
    if (s->enabled()) return s;
  return nullptr;
}

const ClassInfo& Sky::staticClass() {
  static const ClassInfo& info = ClassBuilder<Sky>("Sky")
                                     .field("zenith", &Sky::zenith)
                                     .field("horizon", &Sky::horizon)
                                     .field("ground", &Sky::ground)
                                     .build();
  return info;
}

}  // namespace renovo::engine
