#pragma once
// The image download and cache service: fetches a picture with the HTTP client, or takes
// the copy an earlier request kept, decodes it, puts it into the target image with a
// fade on its alpha, and reports each step. advance(), on the main thread once a frame,
// moves every request on; all events come from there.
#include <map>
#include <string>
#include <vector>

#include "device/picture_store.hpp"
#include "platform/config.hpp"
#include "platform/http.hpp"
#include "platform/image_downloads.hpp"

namespace renovo::device {

class CachedImageDownloader final : public ImageDownloader {
 public:
  CachedImageDownloader(HttpClient& http, const std::string& dataDirectory, const HttpBehaviour& behaviour);
  ~CachedImageDownloader() override;

  ImageRequestId start(ImageRequest request) override;
  void cancel(ImageRequestId id) override;
  std::vector<std::string> inFlight() const override;

  // `realNow` in seconds drives the fades.
  void advance(double realNow);

  const PictureStore& store() const { return store_; }

 private:
  enum class Step { Queued, Fetching, Decoded, Fading };
  struct Job {
    ImageRequest request;
    Step step = Step::Queued;
    bool hadTarget = false;
    HttpRequestId transfer = 0;
    int lastPercent = -1;
    std::string bytes;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    double fadeStart = -1;
  };

  void begin(ImageRequestId id);
  void fetch(ImageRequestId id);
  void fetched(ImageRequestId id, const HttpResponse& response);
  void fail(ImageRequestId id, const std::string& message);
  // False when the job is gone or its target was destroyed (the job is dropped then).
  bool live(ImageRequestId id);
  Job* find(ImageRequestId id);

  HttpClient& http_;
  PictureStore store_;
  int maxSide_;
  std::uint64_t maxBytes_;
  ImageRequestId nextId_ = 1;
  std::map<ImageRequestId, Job> jobs_;
};

}  // namespace renovo::device
