#pragma once
// Content pictures are decoded on one thread of the engine's own, so that a resource
// loaded inside a frame (a data asset naming a 1280x720 loading picture) costs the frame
// only the file read. The thread touches nothing but the bytes it is given; whoever
// first needs the pixels takes them, waiting for a decode under way or doing a queued
// one itself, so a picture is never decoded twice and never waited for in vain.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace renovo::engine {

struct DecodedPixels {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

class PictureDecodeJob {
 public:
  explicit PictureDecodeJob(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  // The decoded picture; waits for the worker if it has begun, else decodes here. Once.
  DecodedPixels take();
  // The worker's turn: false when the job was taken or begun already.
  bool runQueued();

 private:
  enum class State { queued, running, done };
  void decode();

  std::mutex mutex_;
  std::condition_variable finished_;
  State state_ = State::queued;
  std::vector<std::uint8_t> bytes_;
  DecodedPixels result_;
};

// Hands `bytes` (a PNG or JPEG file) to the decode thread, started on first use.
std::shared_ptr<PictureDecodeJob> decodeLater(std::vector<std::uint8_t> bytes);

}  // namespace renovo::engine
