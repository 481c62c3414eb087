#pragma once
// Draws a Sky as a screen-filling grid at the far plane, after the opaque surfaces:
// the depth test leaves it only the pixels nothing covers. Its own program, apart from the
// surface shader's lighting.
#include <GLES3/gl3.h>

#include "engine/render/gl/gl_program.hpp"
#include "engine/render/gl/gl_state.hpp"
#include "platform/math.hpp"

namespace renovo::engine {
class Sky;
}

namespace renovo::engine::gl {

class SkyPass {
 public:
  SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;
  ~SkyPass();

  struct View {
    Vec3 forward, right, up;  // the camera's axes
    float tanHalfHeight, aspect;
  };
  void draw(StateCache& state, const Sky& sky, const View& view);

 private:
  Program program_;
  GLuint vao_ = 0;
  GLint uForward_, uRight_, uUp_, uZenith_, uHorizon_, uGround_;
};

}  // namespace renovo::engine::gl
