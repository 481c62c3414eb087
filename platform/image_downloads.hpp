#pragma once
// Pictures fetched by address into a UI image, optionally kept on the device so that a
// later request for the same address needs no transfer.
//
// Events come on the main thread, between frames, in this order: started; progress
// (whole percentages, while the transfer runs); downloaded, once the picture is decoded;
// then the picture goes into the target, fading in over the fade time, and loaded; end.
// On a failure: started, error with a message, end. A request whose target image was
// destroyed is dropped without a word.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/object.hpp"

namespace renovo {

class Image;

struct ImageRequest {
  std::string source;         // https address of a PNG or JPEG picture
  float fadeTime = 0;         // seconds of real time
  Ref<Image> target;          // may be left empty: the events still come
  bool keepOnDevice = false;  // keep the picture's file for later requests

  std::function<void()> onStarted;
  std::function<void(int)> onProgress;  // 0 to 100
  std::function<void()> onDownloaded;
  std::function<void()> onLoaded;
  std::function<void(const std::string&)> onError;
  std::function<void()> onEnd;
};

using ImageRequestId = std::uint64_t;

class ImageDownloader {
 public:
  virtual ~ImageDownloader() = default;
  virtual ImageRequestId start(ImageRequest request) = 0;
  // Drops the request: no more events. Unknown or finished ids are ignored.
  virtual void cancel(ImageRequestId id) = 0;
  // The sources of the requests not yet ended, oldest first.
  virtual std::vector<std::string> inFlight() const = 0;
};

}  // namespace renovo
