#pragma once
// The sky behind a scene: a gradient from `ground` below the horizon through `horizon` to
// `zenith` overhead. The first enabled one counts; without one the camera's background
// colour shows. Drawn only where nothing else is, so a view full of walls pays nothing.
#include "platform/component.hpp"
#include "platform/math.hpp"

namespace renovo::engine {

class Sky : public Component {
  RENOVO_COMPONENT(Sky)
  Color zenith = Color(0.28f, 0.5f, 0.86f, 1);
  Color horizon = Color(0.8f, 0.88f, 0.96f, 1);
  Color ground = Color(0.5f, 0.56f, 0.46f, 1);

  // The first enabled sky of the scene, or null.
  static Sky* find();
};

}  // namespace renovo::engine
