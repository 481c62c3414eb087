#pragma once
// An array buffer refilled every frame. Its storage is kept and only grows: storage made
// anew each frame (glBufferData) has the driver free and allocate large blocks, which the
// C library hands back to the system and maps again, a page fault per page, every frame.
#include <GLES3/gl3.h>

#include <cstddef>

namespace renovo::engine::gl {

class StateCache;

class StreamBuffer {
 public:
  StreamBuffer();
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  GLuint id() const { return id_; }
  std::size_t capacity() const { return capacity_; }
  // Binds the buffer and writes `bytes` at its start, growing it (to twice what it was, at
  // least) when they do not fit.
  void upload(StateCache& state, const void* data, std::size_t bytes);

 private:
  GLuint id_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace renovo::engine::gl
