#pragma once
// A GL ES 3 context with no window and no X server (Mesa's surfaceless EGL platform),
// drawing into a colour and depth framebuffer of its own: the build renders pictures of the
// models with the game's renderer through it. One per process at a time.
#include <memory>
#include <string>

namespace renovo::engine::gl {

class OffscreenContext {
 public:
  // Current on this thread with its framebuffer bound; null, and `error` saying why, when
  // EGL gives no such context.
  static std::unique_ptr<OffscreenContext> open(int width, int height, std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  OffscreenContext() = default;
  struct Egl;
  std::unique_ptr<Egl> egl_;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace renovo::engine::gl
