/*
 * Turns picture files held in memory into RGBA pixels on one background thread, with the taker as
 * a fallback. decodeLater wraps the bytes in a shared job and queues a weak reference to it. The
 * thread and take() then compete, under the job's mutex, to move it from queued to running, and
 * the winner decodes. The loser skips the job if it is the thread, or waits on finished_ if it is
 * the taker.
 */
#include "engine/render/picture_decode_queue.hpp"

#include <deque>
#include <stop_token>
#include <thread>

#include "engine/render/stb.hpp"

namespace renovo::engine {

void PictureDecodeJob::decode() {
  DecodedPixels out;
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = bytes_.empty() ? nullptr
                                 : stbi_load_from_memory(bytes_.data(), static_cast<int>(bytes_.size()), &w, &h,
                                                         &channels, 4);
  if (data) {
    out.ok = true;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
  }
  // Swapping with an empty vector gives the file's memory back, which clear() need not do. No lock
  // is held yet: only the caller that moved the state to running gets here.
  std::vector<std::uint8_t>().swap(bytes_);
  std::lock_guard lock(mutex_);
  result_ = std::move(out);
  // Set after a failed decode too, with ok left false, so a waiting taker still wakes.
  state_ = State::done;
  finished_.notify_all();
}

bool PictureDecodeJob::runQueued() {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::queued) return false;
    state_ = State::running;
  }
  decode();
  return true;
}

DecodedPixels PictureDecodeJob::take() {
  std::unique_lock lock(mutex_);
  if (state_ == State::queued) {
    state_ = State::running;
    // decode() locks the same mutex to publish its result, so holding it here would deadlock.
    lock.unlock();
    decode();
    lock.lock();
  }
  finished_.wait(lock, [this] { return state_ == State::done; });
  return std::move(result_);
}

namespace {

class DecodeThread {
 public:
  void submit(const std::shared_ptr<PictureDecodeJob>& job) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(job);
    }
    wake_.notify_one();
  }

 private:
  void run(std::stop_token stop) {
    for (;;) {
      std::weak_ptr<PictureDecodeJob> next;
      {
        std::unique_lock lock(mutex_);
        if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
        next = queue_.front();
        queue_.pop_front();
      }
      // A picture nobody holds any more is not worth decoding.
      if (auto job = next.lock()) job->runQueued();
    }
  }

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<std::weak_ptr<PictureDecodeJob>> queue_;
  std::jthread thread_{[this](std::stop_token stop) { run(stop); }};  // last: started once the rest exists
};

}  // namespace

std::shared_ptr<PictureDecodeJob> decodeLater(std::vector<std::uint8_t> bytes) {
  // Jobs outlive the thread: one still queued when it stops is decoded by its taker.
  static DecodeThread thread;
  auto job = std::make_shared<PictureDecodeJob>(std::move(bytes));
  thread.submit(job);
  return job;
}

}  // namespace renovo::engine
