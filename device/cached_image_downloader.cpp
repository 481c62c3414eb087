/*
 * Loads pictures for image views, from the kept copies or over HTTP, and fades them in. Each
 * request is a job in jobs_ that moves from Queued through Reading, Fetching if no copy was found,
 * and Decoding to Decoded and Fading. The worker reads and decodes, while advance() collects its
 * results, calls handlers and must be called repeatedly for jobs to move on. Handlers may cancel
 * their own job, so the code checks live() and looks the job up again after calling one.
 */
#include "device/cached_image_downloader.hpp"

#include <algorithm>

#include "platform/log.hpp"
#include "platform/sprite.hpp"
#include "platform/ui.hpp"

namespace renovo::device {

CachedImageDownloader::CachedImageDownloader(HttpClient& http, const std::string& dataDirectory,
                                             const HttpBehaviour& behaviour)
    : http_(http),
      store_(dataDirectory, static_cast<std::uint64_t>(behaviour.maxPictureBytes),
             static_cast<std::uint64_t>(behaviour.maxKeptPicturesBytes)),
      maxBytes_(static_cast<std::uint64_t>(behaviour.maxPictureBytes)),
      worker_(store_, static_cast<int>(behaviour.maxPictureSide)) {}

// The transfer callbacks capture this object, so running transfers are cancelled before it goes.
CachedImageDownloader::~CachedImageDownloader() {
  for (auto& [id, job] : jobs_)
    if (job.transfer) http_.cancel(job.transfer);
}

// Only queues the job; no handler runs until a later advance().
ImageRequestId CachedImageDownloader::start(ImageRequest request) {
  const ImageRequestId id = nextId_++;
  Job job;
  // Read before the request is moved from. It tells a target that has since vanished from one that
  // was never set.
  job.hadTarget = request.target.wasSet();
  job.request = std::move(request);
  jobs_.emplace(id, std::move(job));
  return id;
}

void CachedImageDownloader::cancel(ImageRequestId id) {
  auto found = jobs_.find(id);
  if (found == jobs_.end()) return;
  if (found->second.transfer) http_.cancel(found->second.transfer);
  worker_.drop(id);
  jobs_.erase(found);
}

std::vector<std::string> CachedImageDownloader::inFlight() const {
  std::vector<std::string> out;
  for (const auto& [id, job] : jobs_) out.push_back(job.request.source);
  return out;
}

CachedImageDownloader::Job* CachedImageDownloader::find(ImageRequestId id) {
  auto found = jobs_.find(id);
  return found == jobs_.end() ? nullptr : &found->second;
}

// Not a plain test: it cancels and erases a job whose target is gone, so a Job pointer or
// reference taken earlier may dangle after the call.
bool CachedImageDownloader::live(ImageRequestId id) {
  Job* job = find(id);
  if (!job) return false;
  // The view that wanted the picture is gone with its scene: nobody is left to tell.
  if (job->hadTarget && !job->request.target) {
    cancel(id);
    return false;
  }
  return true;
}

void CachedImageDownloader::advance(double now) {
  for (PictureResult& result : worker_.collect()) worked(result);
  // Walks a copy of the ids, because handlers can start or cancel jobs and so change jobs_. A job
  // started by a handler in this loop waits for the next advance().
  std::vector<ImageRequestId> ids;
  for (const auto& [id, job] : jobs_) ids.push_back(id);
  for (ImageRequestId id : ids) {
    if (!live(id)) continue;
    switch (find(id)->step) {
      case Step::Queued:
        begin(id);
        break;
      case Step::Reading:
      case Step::Fetching:
      case Step::Decoding:
        break;
      case Step::Decoded: {
        // The handler is copied out first, so it stays alive even if it cancels the job that holds
        // it.
        if (auto handler = find(id)->request.onDownloaded) handler();
        if (!live(id)) break;
        Job& job = *find(id);
        if (Image* target = job.request.target.get()) {
          target->sprite = Sprite::fromPixels(job.width, job.height, std::move(job.rgba), job.request.source);
          if (job.request.fadeTime > 0) target->color.a = 0;
        }
        job.rgba.clear();
        job.step = Step::Fading;
        job.fadeStart = now;
        [[fallthrough]];
      }
      case Step::Fading: {
        Job& job = *find(id);
        // A fade of 0.5 seconds begun at 10.0 stands at 0.4 at time 10.2. Without a fade time the
        // share is 1 at once, and the job ends in the same pass that set the sprite.
        const double share = job.request.fadeTime > 0 ? (now - job.fadeStart) / job.request.fadeTime : 1.0;
        if (Image* target = job.request.target.get())
          target->color.a = static_cast<float>(std::clamp(share, 0.0, 1.0));
        if (share < 1.0) break;
        if (auto handler = job.request.onLoaded) handler();
        if (!live(id)) break;
        if (auto handler = find(id)->request.onEnd) handler();
        jobs_.erase(id);
        break;
      }
    }
  }
}

void CachedImageDownloader::begin(ImageRequestId id) {
  if (auto handler = find(id)->request.onStarted) handler();
  if (!live(id)) return;
  Job& job = *find(id);
  job.step = Step::Reading;
  worker_.submit({.id = id, .address = job.request.source});
}

void CachedImageDownloader::fetch(ImageRequestId id) {
  Job& job = *find(id);
  job.step = Step::Fetching;
  HttpRequest request;
  request.address = job.request.source;
  request.maxBody = maxBytes_;
  job.transfer = http_.get(
      std::move(request), [this, id](const HttpResponse& response) { fetched(id, response); },
      [this, id](std::uint64_t received, std::uint64_t total) {
        // With an unknown total no percentage can be formed. Otherwise 512 of 2,048 bytes gives
        // 25, and a percentage equal to the last one is not reported again.
        if (total == 0 || !live(id)) return;
        const int percent = static_cast<int>(std::min<std::uint64_t>(received * 100 / total, 100));
        Job& current = *find(id);
        if (percent == current.lastPercent) return;
        current.lastPercent = percent;
        if (auto handler = current.request.onProgress) handler(percent);
      });
}

void CachedImageDownloader::fetched(ImageRequestId id, const HttpResponse& response) {
  Job* job = find(id);
  if (!job) return;
  // Cleared before live(), which may cancel the job and would otherwise cancel a transfer that has
  // already ended.
  job->transfer = 0;
  if (!live(id)) return;
  if (!response.ok) {
    fail(id, response.error);
    return;
  }
  job->step = Step::Decoding;
  worker_.submit({.id = id,
                  .address = job->request.source,
                  .bytes = response.body,
                  .fetched = true,
                  .keep = job->request.keepOnDevice});
}

void CachedImageDownloader::worked(PictureResult& result) {
  // Notes are logged even when the job they belong to has been cancelled.
  for (const std::string& note : result.notes) log(note);
  if (!live(result.id)) return;
  Job& job = *find(result.id);
  // Finding no kept copy is not an error but the cue to download; a result that arrives while
  // Decoding goes on to the checks below.
  if (job.step == Step::Reading && !result.found) {
    fetch(result.id);
    return;
  }
  if (!result.picture.ok()) {
    fail(result.id, result.picture.error);
    return;
  }
  job.width = result.picture.width;
  job.height = result.picture.height;
  job.rgba = std::move(result.picture.rgba);
  job.step = Step::Decoded;
}

// onEnd follows onError unless the error handler cancelled the job or its target went away.
void CachedImageDownloader::fail(ImageRequestId id, const std::string& message) {
  if (auto handler = find(id)->request.onError) handler(message);
  if (!live(id)) return;
  if (auto handler = find(id)->request.onEnd) handler();
  jobs_.erase(id);
}

}  // namespace renovo::device
