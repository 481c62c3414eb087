/*
 * bind() makes the target on first use, keeps it while the size stays the same and rebuilds it
 * otherwise; present() then copies its colour to the window. A zero `fbo_` means no target exists.
 */
#include "engine/render/gl/scaled_target.hpp"

#include "platform/log.hpp"

namespace renovo::engine::gl {

ScaledTarget::~ScaledTarget() { release(); }

void ScaledTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool ScaledTarget::bind(int width, int height) {
  // A failure is final for this object, so the message is logged once and creation is not retried
  // every frame.
  if (failed_) return false;
  if (!fbo_ || width != width_ || height != height_) {
    release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log("The render scale cannot be used here (no off-screen target); drawing at full size");
      failed_ = true;
      release();
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
    // Recorded only once the framebuffer is complete, so a stored size always describes a usable
    // target.
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

// Needs a target from a successful bind(). Linear filtering does the scaling, for example from 960
// x 540 to 1920 x 1080. Only colour is copied, as depth cannot be blitted with a linear filter.
void ScaledTarget::present(int windowWidth, int windowHeight) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace renovo::engine::gl
