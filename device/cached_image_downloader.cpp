#include "device/cached_image_downloader.hpp"

#include <algorithm>

#include "device/picture_decoder.hpp"
#include "platform/sprite.hpp"
#include "platform/ui.hpp"

namespace renovo::device {

CachedImageDownloader::CachedImageDownloader(HttpClient& http, const std::string& dataDirectory,
                                             const HttpBehaviour& behaviour)
    : http_(http),
      store_(dataDirectory, static_cast<std::uint64_t>(behaviour.maxPictureBytes)),
      maxSide_(static_cast<int>(behaviour.maxPictureSide)),
      maxBytes_(static_cast<std::uint64_t>(behaviour.maxPictureBytes)) {}

CachedImageDownloader::~CachedImageDownloader() {
  for (auto& [id, job] : jobs_)
    if (job.transfer) http_.cancel(job.transfer);
}

ImageRequestId CachedImageDownloader::start(ImageRequest request) {
  const ImageRequestId id = nextId_++;
  Job job;
  job.hadTarget = request.target.wasSet();
  job.request = std::move(request);
  jobs_.emplace(id, std::move(job));
  return id;
}

void CachedImageDownloader::cancel(ImageRequestId id) {
  auto found = jobs_.find(id);
  if (found == jobs_.end()) return;
  if (found->second.transfer) http_.cancel(found->second.transfer);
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
  std::vector<ImageRequestId> ids;
  for (const auto& [id, job] : jobs_) ids.push_back(id);
  for (ImageRequestId id : ids) {
    if (!live(id)) continue;
    switch (find(id)->step) {
      case Step::Queued:
        begin(id);
        break;
      case Step::Fetching:
        break;
      case Step::Decoded: {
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
  if (auto kept = store_.read(job.request.source)) {
    DecodedPicture picture = decodePicture(*kept, maxSide_);
    if (picture.ok()) {
      job.width = picture.width;
      job.height = picture.height;
      job.rgba = std::move(picture.rgba);
      job.step = Step::Decoded;
      return;
    }
    // Damaged since it was kept: fetched afresh below.
    store_.discard(job.request.source);
  }
  fetch(id);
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
  job->transfer = 0;
  if (!live(id)) return;
  if (!response.ok) {
    fail(id, response.error);
    return;
  }
  DecodedPicture picture = decodePicture(response.body, maxSide_);
  if (!picture.ok()) {
    fail(id, picture.error);
    return;
  }
  if (job->request.keepOnDevice) store_.keep(job->request.source, response.body);
  job->width = picture.width;
  job->height = picture.height;
  job->rgba = std::move(picture.rgba);
  job->step = Step::Decoded;
}

void CachedImageDownloader::fail(ImageRequestId id, const std::string& message) {
  if (auto handler = find(id)->request.onError) handler(message);
  if (!live(id)) return;
  if (auto handler = find(id)->request.onEnd) handler();
  jobs_.erase(id);
}

}  // namespace renovo::device
