#pragma once
// An off-screen colour and depth target for drawing the 3D view smaller than the window;
// its picture is then stretched over the window before the UI is drawn on top.
#include <GLES3/gl3.h>

namespace renovo::engine::gl {

class ScaledTarget {
 public:
  ScaledTarget() = default;
  ~ScaledTarget();
  ScaledTarget(const ScaledTarget&) = delete;
  ScaledTarget& operator=(const ScaledTarget&) = delete;

  // Binds the target for drawing, made or resized to `width` x `height` as needed. False
  // (and the window's own framebuffer bound) when the driver will not make it.
  bool bind(int width, int height);
  // Stretches the picture over the window's framebuffer, which stays bound for drawing.
  void present(int windowWidth, int windowHeight);

 private:
  void release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  bool failed_ = false;
};

}  // namespace renovo::engine::gl
