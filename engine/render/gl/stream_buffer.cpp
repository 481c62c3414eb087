/*
 * Grows the buffer's storage when needed, then overwrites it from the start.
 */
#include "engine/render/gl/stream_buffer.hpp"

#include <algorithm>

#include "engine/render/gl/gl_state.hpp"

namespace renovo::engine::gl {

StreamBuffer::StreamBuffer() { glGenBuffers(1, &id_); }

StreamBuffer::~StreamBuffer() { glDeleteBuffers(1, &id_); }

void StreamBuffer::upload(StateCache& state, const void* data, std::size_t bytes) {
  state.bindArrayBuffer(id_);
  if (bytes > capacity_) {
    // From 100 bytes, a request for 120 gives 200 and one for 500 gives 500. Old contents are
    // lost.
    capacity_ = std::max(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace renovo::engine::gl
