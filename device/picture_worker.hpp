#pragma once
// The picture service's own thread: reads kept pictures, decodes pictures and keeps new
// ones, so that none of it holds up a frame. It touches nothing but the picture store
// and the bytes it is given; results wait in a queue until the main thread collects
// them between frames. One thread, so the store is only ever used from there.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/picture_decoder.hpp"
#include "device/picture_store.hpp"

namespace renovo::device {

struct PictureTask {
  std::uint64_t id = 0;
  std::string address;
  // Empty: use the copy kept for `address`. Otherwise a fetched file to decode.
  std::string bytes;
  bool fetched = false;
  bool keep = false;  // a fetched file that decodes is kept
};

struct PictureResult {
  std::uint64_t id = 0;
  // For a kept copy: false when there was none that could be used (fetch it instead).
  bool found = true;
  DecodedPicture picture;
  // Lines for the log, written by the main thread when it collects the result.
  std::vector<std::string> notes;
};

class PictureWorker {
 public:
  PictureWorker(PictureStore& store, int maxSide);
  // Waits for the task at hand to finish; the queued ones are dropped.
  ~PictureWorker();
  PictureWorker(const PictureWorker&) = delete;
  PictureWorker& operator=(const PictureWorker&) = delete;

  void submit(PictureTask task);
  // A queued task for `id` is dropped; one already running still reports.
  void drop(std::uint64_t id);
  // The results finished since the last call, in the order they finished.
  std::vector<PictureResult> collect();

 private:
  void run(std::stop_token stop);
  PictureResult work(PictureTask& task);

  PictureStore& store_;
  int maxSide_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<PictureTask> queue_;
  std::vector<PictureResult> done_;
  std::jthread thread_;  // last: started once everything above exists
};

}  // namespace renovo::device
