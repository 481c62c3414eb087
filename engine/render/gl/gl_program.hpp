#pragma once
// GLSL ES 3.00 programs of the renderer: the surface shader in its variants, its depth-only
// pre-pass and the UI shader.
#include <GLES3/gl3.h>

#include <string>

namespace renovo::engine::gl {

class Program {
 public:
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();
  // Throws std::runtime_error with the compiler's log.
  void build(const char* vertexSource, const char* fragmentSource, const std::string& label);
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

// The surface program's halves without their version line: a variant's defines go first
// (see SurfacePrograms).
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// Depth only, for the pre-pass that lets each pixel be shaded once.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace renovo::engine::gl
