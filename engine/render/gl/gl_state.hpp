#pragma once
// The GL state the renderer last set, so that a draw sets only what differs from the one
// before it. On a software renderer or a phone's driver every call costs, changed or not.
#include <GLES3/gl3.h>

#include <array>
#include <vector>

namespace renovo::engine::gl {

class StateCache {
 public:
  // Forgets everything: call when something else may have touched GL since.
  void invalidate();

  void useProgram(GLuint program);
  void bindVertexArray(GLuint vao);
  void bindArrayBuffer(GLuint buffer);
  // Texture unit 0, the only one the renderer's programs use.
  void bindTexture(GLuint texture);
  void forgetTexture() { texture_ = kUnknown; }
  void forgetVertexArray() { vao_ = kUnknown; arrayBuffer_ = kUnknown; }

  void depthTest(bool on) { toggle(GL_DEPTH_TEST, on, depthTest_); }
  void cullFace(bool on) { toggle(GL_CULL_FACE, on, cull_); }
  void blend(bool on) { toggle(GL_BLEND, on, blend_); }
  void depthMask(bool on);
  void cullSide(GLenum side);
  void blendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);

  // Uniforms of the current program; each program's values are kept apart.
  void uniform(GLint location, int v);
  void uniform(GLint location, float x);
  void uniform(GLint location, float x, float y);
  void uniform(GLint location, float x, float y, float z);
  void uniform(GLint location, float x, float y, float z, float w);

  // How many calls were skipped since the last invalidate (for the benchmark's counters).
  int skipped() const { return skipped_; }

 private:
  static constexpr GLuint kUnknown = ~GLuint(0);
  enum class Tri : signed char { Unknown = -1, Off = 0, On = 1 };
  void toggle(GLenum cap, bool on, Tri& known);
  // True when the value differs and was stored.
  bool changed(GLint location, const std::array<float, 4>& v);

  GLuint program_ = kUnknown, vao_ = kUnknown, arrayBuffer_ = kUnknown, texture_ = kUnknown;
  Tri depthTest_ = Tri::Unknown, cull_ = Tri::Unknown, blend_ = Tri::Unknown, depthMask_ = Tri::Unknown;
  GLenum cullSide_ = 0;
  std::array<GLenum, 4> blendFunc_{};
  struct Slot {
    bool known = false;
    std::array<float, 4> value{};
  };
  struct ProgramUniforms {
    GLuint program = 0;
    std::vector<Slot> slots;  // by location
  };
  std::vector<ProgramUniforms> uniforms_;
  ProgramUniforms* current_ = nullptr;
  int skipped_ = 0;
};

}  // namespace renovo::engine::gl
