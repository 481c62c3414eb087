#pragma once
// GET requests over HTTPS for game code. Transfers run beside the frame loop; every
// completion and progress report comes on the main thread, between frames, in the order
// the transfers finish. Certificates are always checked (chain and host name).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace renovo {

struct HttpRequest {
  std::string address;  // https only; anything else fails
  // Sent in this order.
  std::vector<std::pair<std::string, std::string>> headers;
  // Bytes of body accepted; 0 takes the client's configured cap. A longer body fails.
  std::uint64_t maxBody = 0;
};

struct HttpResponse {
  // Transferred with a status below 400.
  bool ok = false;
  long status = 0;  // 0 when no response came
  std::string body;  // raw bytes; empty when the request failed
  std::string contentType;
  std::string error;  // why it failed: the transfer's error or the status line
};

using HttpRequestId = std::uint64_t;

class HttpClient {
 public:
  using Completion = std::function<void(const HttpResponse&)>;
  // Bytes received so far and the expected total (0 while unknown).
  using Progress = std::function<void(std::uint64_t received, std::uint64_t total)>;

  virtual ~HttpClient() = default;
  // Returns at once; `done` runs once, later, unless the request is cancelled first.
  virtual HttpRequestId get(HttpRequest request, Completion done, Progress progress = {}) = 0;
  // Stops the transfer; its callbacks never run. Unknown or finished ids are ignored.
  virtual void cancel(HttpRequestId id) = 0;
  // The addresses of the requests still in flight, oldest first.
  virtual std::vector<std::string> inFlight() const = 0;
};

}  // namespace renovo
