/*
 * Opening runs in stages: check the client extensions, get and initialise a display, check its own
 * extensions, create a context and make it current, then build the framebuffer. Each failing stage
 * fills `error` and returns null, and the half-built object's destructors undo what was done so
 * far. GL objects go first and EGL after them, because deleting them needs the context still
 * current.
 */
#include "engine/render/gl/offscreen_context.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace renovo::engine::gl {

struct OffscreenContext::Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;

  // The context is let go before it is destroyed, since EGL only marks a current context for
  // deletion. A display left at EGL_NO_DISPLAY means there is nothing to undo.
  ~Egl() {
    if (display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
    eglReleaseThread();
  }
};

namespace {

// Matches whole space-separated names, as a plain substring search would also accept a longer
// name. Looking for "AB" in "ABC AB", the first hit is followed by C and rejected, and the second
// ends the string and counts. A null list, which a failed query gives, has no extensions.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// eglGetError also resets the error, so this must run straight after the failing call, before any
// other EGL call.
std::string eglError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::open(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "an off-screen target needs a size";
    return nullptr;
  }
  // Without a display this asks for the client extensions, which tell whether the platform can be
  // requested at all. The display's own list is read after eglInitialize.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!hasExtension(client, "EGL_MESA_platform_surfaceless") || !hasExtension(client, "EGL_EXT_platform_base")) {
    error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return nullptr;
  }
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    error = "EGL has no eglGetPlatformDisplayEXT";
    return nullptr;
  }
  // The constructor is private, out of make_unique's reach.
  std::unique_ptr<OffscreenContext> c(new OffscreenContext());
  c->egl_ = std::make_unique<Egl>();
  Egl& egl = *c->egl_;
  egl.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (egl.display == EGL_NO_DISPLAY) {
    error = eglError("no surfaceless EGL display");
    return nullptr;
  }
  if (!eglInitialize(egl.display, nullptr, nullptr)) {
    // Cleared so that ~Egl does not terminate a display that never initialised.
    egl.display = EGL_NO_DISPLAY;
    error = eglError("the surfaceless EGL display does not initialise");
    return nullptr;
  }
  const char* extensions = eglQueryString(egl.display, EGL_EXTENSIONS);
  if (!hasExtension(extensions, "EGL_KHR_surfaceless_context")) {
    error = "EGL cannot make a context current without a surface (EGL_KHR_surfaceless_context)";
    return nullptr;
  }
  // eglCreateContext makes a context for the API bound on this thread, so this comes first.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = eglError("EGL has no OpenGL ES");
    return nullptr;
  }
  // No surface is ever made, so any config that renders GL ES 3 does; none at all where
  // the driver allows it.
  EGLConfig config = EGL_NO_CONFIG_KHR;
  if (!hasExtension(extensions, "EGL_KHR_no_config_context")) {
    // The surface type has to be named, because its default asks for window support and could rule
    // out every config here.
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_DONT_CARE, EGL_NONE};
    EGLint found = 0;
    // The call can succeed with no match, hence the check on `found`.
    if (!eglChooseConfig(egl.display, wanted, &config, 1, &found) || found < 1) {
      error = eglError("EGL has no config for OpenGL ES 3");
      return nullptr;
    }
  }
  const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, version);
  if (egl.context == EGL_NO_CONTEXT) {
    error = eglError("no OpenGL ES 3.0 context");
    return nullptr;
  }
  if (!eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context)) {
    error = eglError("the OpenGL ES context cannot be made current");
    return nullptr;
  }

  c->width_ = width;
  c->height_ = height;
  glGenFramebuffers(1, &c->fbo_);
  glGenRenderbuffers(1, &c->color_);
  glGenRenderbuffers(1, &c->depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, c->color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, c->depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, c->fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c->depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the off-screen framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
            " is incomplete";
    return nullptr;
  }
  return c;
}

// The body runs before `egl_` is destroyed, so the context still exists here. If it is not current
// on this thread, the GL calls would reach another context or none, so they are skipped and the
// objects go with their context. Names still zero after an early failure are ignored by GL.
OffscreenContext::~OffscreenContext() {
  if (egl_ && egl_->context != EGL_NO_CONTEXT && eglGetCurrentContext() == egl_->context) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
  }
}

}  // namespace renovo::engine::gl
