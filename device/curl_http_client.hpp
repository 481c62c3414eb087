#pragma once
// The HTTP client on libcurl's multi interface. advance(), run on the main thread once
// a frame, moves every transfer on without waiting and delivers what has finished, so
// no callback ever runs anywhere else. Only https is spoken, redirects included, and the
// server's certificate chain and host name are always checked: against the system's
// roots and, when the configuration names one, an extra CA file. The roots are loaded
// once and shared by the transfers (device/ca_store.hpp); connections and TLS sessions
// are never reused between requests.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/config.hpp"
#include "platform/http.hpp"

namespace renovo::device {

class CaStore;

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(const DeploymentConfig& config);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpRequestId get(HttpRequest request, Completion done, Progress progress = {}) override;
  void cancel(HttpRequestId id) override;
  std::vector<std::string> inFlight() const override;

  // Moves the transfers on and runs the callbacks of those that finished.
  void advance();

  // Empty, or why the configured CA file is not in use (said once, at start-up).
  const std::string& caProblem() const { return caProblem_; }

  // One request's state; named here only for libcurl's callbacks.
  struct Transfer;

 private:
  void finish(Transfer& transfer, int result);
  // The shared roots, made (and their load started) on first use; null when libcurl's
  // TLS is not OpenSSL.
  CaStore* roots();

  HttpBehaviour behaviour_;
  std::string extraPem_;            // the ca_file's certificates, for roots_
  std::unique_ptr<CaStore> roots_;
  std::string caBundle_;  // without roots_: system roots and the extra CA, in PEM; empty: the defaults
  std::string caProblem_;
  void* multi_ = nullptr;
  HttpRequestId nextId_ = 1;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace renovo::device
