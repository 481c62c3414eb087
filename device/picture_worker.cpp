/*
 * Runs picture tasks one at a time on a thread of its own. submit queues a task and wakes the
 * thread, run takes the oldest and passes it to work, and the result waits in done_ until collect
 * takes it. One mutex guards both queues, and it is not held while a picture is read or decoded.
 */
#include "device/picture_worker.hpp"

#include <algorithm>

namespace renovo::device {

PictureWorker::PictureWorker(PictureStore& store, int maxSide)
    : store_(store), maxSide_(maxSide), thread_([this](std::stop_token stop) { run(stop); }) {}

// thread_ is the last member, so it is destroyed, and joined, before the mutex and queues it uses.
PictureWorker::~PictureWorker() {
  thread_.request_stop();
  wake_.notify_all();
}

void PictureWorker::submit(PictureTask task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void PictureWorker::drop(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(queue_, [id](const PictureTask& task) { return task.id == id; });
}

std::vector<PictureResult> PictureWorker::collect() {
  std::lock_guard lock(mutex_);
  std::vector<PictureResult> out;
  out.swap(done_);
  return out;
}

void PictureWorker::run(std::stop_token stop) {
  while (true) {
    PictureTask task;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Called without the lock, so submit, drop and collect need not wait for a decode.
    PictureResult result = work(task);
    std::lock_guard lock(mutex_);
    done_.push_back(std::move(result));
  }
}

PictureResult PictureWorker::work(PictureTask& task) {
  PictureResult result;
  result.id = task.id;
  if (!task.fetched) {
    std::string problem;
    std::optional<std::string> kept = store_.read(task.address, problem);
    if (!problem.empty()) result.notes.push_back("Kept picture not used: " + problem);
    if (!kept) {
      result.found = false;
      return result;
    }
    result.picture = decodePicture(*kept, maxSide_);
    if (!result.picture.ok()) {
      // Damaged since it was kept: fetched afresh.
      store_.discard(task.address);
      result.found = false;
      // Clears the decoder's error too, so the result reads as a plain miss.
      result.picture = {};
    }
    return result;
  }
  result.picture = decodePicture(task.bytes, maxSide_);
  if (result.picture.ok() && task.keep) {
    std::string problem;
    // Failing to keep the picture only adds a note; the decoded pixels are still delivered.
    if (!store_.keep(task.address, task.bytes, problem)) result.notes.push_back("Picture not kept: " + problem);
  }
  return result;
}

}  // namespace renovo::device
