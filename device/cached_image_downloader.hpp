#pragma once
// The image download and cache service: fetches a picture with the HTTP client, or takes
// the copy an earlier request kept, decodes it, puts it into the target image with a
// fade on its alpha, and reports each step. Reading, decoding and keeping pictures run
// on a thread of the service's own (device/picture_worker.hpp); advance(), on the main
// thread once a frame, collects what that thread finished and moves every request on.
// All events come from advance(), so they reach game code on the main thread.
#include <map>
#include <string>
#include <vector>

#include "device/picture_store.hpp"
#include "device/picture_worker.hpp"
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
  // Reading and Decoding wait for the worker; Fetching for the HTTP client.
  enum class Step { Queued, Reading, Fetching, Decoding, Decoded, Fading };
  struct Job {
    ImageRequest request;
    Step step = Step::Queued;
    bool hadTarget = false;
    HttpRequestId transfer = 0;
    int lastPercent = -1;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    double fadeStart = -1;
  };

  void begin(ImageRequestId id);
  void fetch(ImageRequestId id);
  void fetched(ImageRequestId id, const HttpResponse& response);
  void worked(PictureResult& result);
  void fail(ImageRequestId id, const std::string& message);
  // False when the job is gone or its target was destroyed (the job is dropped then).
  bool live(ImageRequestId id);
  Job* find(ImageRequestId id);

  HttpClient& http_;
  PictureStore store_;
  std::uint64_t maxBytes_;
  ImageRequestId nextId_ = 1;
  std::map<ImageRequestId, Job> jobs_;
  PictureWorker worker_;  // after the store it uses; stopped before the rest goes
};

}  // namespace renovo::device
