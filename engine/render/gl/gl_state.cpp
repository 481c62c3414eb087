/*
 * Shadows GL's state: each setter compares the wanted value with the last one sent, and either
 * counts a skip or calls GL and records it. This holds while all changes to that state go through
 * here; after others, invalidate or the matching forget call must come before the next setter.
 * Uniforms also need useProgram first, since values are remembered per program.
 */
#include "engine/render/gl/gl_state.hpp"

#include <algorithm>

namespace renovo::engine::gl {

void StateCache::invalidate() {
  // All ones rather than 0, because 0 is a real request: it unbinds.
  program_ = vao_ = arrayBuffer_ = texture_ = kUnknown;
  depthTest_ = cull_ = blend_ = depthMask_ = Tri::Unknown;
  // No face constant is 0, so the next cullSide call reaches GL.
  cullSide_ = 0;
  blendFunc_ = {};
  uniforms_.clear();
  current_ = nullptr;
  skipped_ = 0;
}

void StateCache::useProgram(GLuint program) {
  if (program != program_) {
    glUseProgram(program);
    program_ = program;
  } else {
    ++skipped_;
  }
  auto it = std::find_if(uniforms_.begin(), uniforms_.end(), [&](const ProgramUniforms& u) { return u.program == program; });
  if (it == uniforms_.end()) {
    uniforms_.push_back({program, {}});
    it = uniforms_.end() - 1;
  }
  // Taken anew on each call, because push_back may move the entries and leave an older pointer
  // dangling.
  current_ = &*it;
}

void StateCache::bindVertexArray(GLuint vao) {
  if (vao == vao_) {
    ++skipped_;
    return;
  }
  glBindVertexArray(vao);
  vao_ = vao;
}

void StateCache::bindArrayBuffer(GLuint buffer) {
  if (buffer == arrayBuffer_) {
    ++skipped_;
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  arrayBuffer_ = buffer;
}

void StateCache::bindTexture(GLuint texture) {
  if (texture == texture_) {
    ++skipped_;
    return;
  }
  // The unit is selected just before a real bind; a skipped bind leaves the active unit as it was.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  texture_ = texture;
}

void StateCache::toggle(GLenum cap, bool on, Tri& known) {
  const Tri want = on ? Tri::On : Tri::Off;
  if (known == want) {
    ++skipped_;
    return;
  }
  if (on) glEnable(cap);
  else glDisable(cap);
  known = want;
}

void StateCache::depthMask(bool on) {
  const Tri want = on ? Tri::On : Tri::Off;
  if (depthMask_ == want) {
    ++skipped_;
    return;
  }
  glDepthMask(on ? GL_TRUE : GL_FALSE);
  depthMask_ = want;
}

void StateCache::cullSide(GLenum side) {
  if (side == cullSide_) {
    ++skipped_;
    return;
  }
  glCullFace(side);
  cullSide_ = side;
}

void StateCache::blendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
  const std::array<GLenum, 4> want{srcRgb, dstRgb, srcAlpha, dstAlpha};
  if (want == blendFunc_) {
    ++skipped_;
    return;
  }
  glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
  blendFunc_ = want;
}

bool StateCache::changed(GLint location, const std::array<float, 4>& v) {
  // Without a current program (or for a uniform the program lacks) nothing is remembered.
  if (!current_ || location < 0) return true;
  auto& slots = current_->slots;
  // Location 5 in an empty list makes six slots, the other five still unknown.
  if (static_cast<std::size_t>(location) >= slots.size()) slots.resize(static_cast<std::size_t>(location) + 1);
  Slot& s = slots[static_cast<std::size_t>(location)];
  // A new slot holds zeros, so without `known` a first value of 0 would be skipped though the
  // program may hold another. NaN never equals itself and is sent each time.
  if (s.known && s.value == v) {
    ++skipped_;
    return false;
  }
  s.known = true;
  s.value = v;
  return true;
}

// Shorter values are padded with zeros so that all widths share one slot type; the padding
// compares equal and changes nothing.
void StateCache::uniform(GLint location, int v) {
  if (changed(location, {static_cast<float>(v), 0, 0, 0})) glUniform1i(location, v);
}
void StateCache::uniform(GLint location, float x) {
  if (changed(location, {x, 0, 0, 0})) glUniform1f(location, x);
}
void StateCache::uniform(GLint location, float x, float y) {
  if (changed(location, {x, y, 0, 0})) glUniform2f(location, x, y);
}
void StateCache::uniform(GLint location, float x, float y, float z) {
  if (changed(location, {x, y, z, 0})) glUniform3f(location, x, y, z);
}
void StateCache::uniform(GLint location, float x, float y, float z, float w) {
  if (changed(location, {x, y, z, w})) glUniform4f(location, x, y, z, w);
}

}  // namespace renovo::engine::gl
