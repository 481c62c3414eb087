#pragma once
// The HTTP client of the browser build, on emcc's fetch (the page's XMLHttpRequest). The
// browser does the TLS and checks certificates itself, against its own trust store; a
// configured CA file does not apply. The contract is the desktop client's: get() returns
// at once, and progress and completions are delivered by advance(), on the main thread,
// once a frame; https only; bodies past the cap fail; cancelled requests never call back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/config.hpp"
#include "platform/http.hpp"

namespace renovo::device::web {

class FetchHttpClient final : public HttpClient {
 public:
  explicit FetchHttpClient(const DeploymentConfig& config);
  ~FetchHttpClient() override;
  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  HttpRequestId get(HttpRequest request, Completion done, Progress progress = {}) override;
  void cancel(HttpRequestId id) override;
  std::vector<std::string> inFlight() const override;

  // Delivers the progress and the completions that came since the last call.
  void advance();

  // Empty, or why the configured CA file is not used (said once, at start-up).
  const std::string& caProblem() const { return caProblem_; }

  // One request's state; named here only for the fetch callbacks.
  struct Transfer;

 private:
  HttpBehaviour behaviour_;
  std::string caProblem_;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
};

// Whether `address` starts with the https scheme (in any case).
bool isHttpsAddress(const std::string& address);

}  // namespace renovo::device::web
