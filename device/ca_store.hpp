#pragma once
// The roots that HTTPS transfers check servers against: the system's CA bundle and
// folder, and an extra PEM text when the deployment names one, loaded once into one
// OpenSSL store and handed to every transfer's TLS context. Loading takes tens of
// milliseconds, so it runs on a thread of its own from construction; the first transfer
// waits for it only if it comes sooner. Only the roots are shared; each transfer keeps
// its own connection and TLS session.
#include <future>
#include <string>

struct x509_store_st;

namespace renovo::device {

class CaStore {
 public:
  explicit CaStore(std::string extraPem);
  // Waits for a load still running.
  ~CaStore();
  CaStore(const CaStore&) = delete;
  CaStore& operator=(const CaStore&) = delete;

  // Whether libcurl speaks TLS through OpenSSL, so that attach() can be used.
  static bool supported();
  // Sets `easy` (a CURL handle) to take its roots from this store, in place of loading
  // libcurl's own for the transfer. False when libcurl refuses the hook.
  bool attach(void* easy);

 private:
  x509_store_st* store();

  std::future<x509_store_st*> loading_;
  x509_store_st* store_ = nullptr;
};

}  // namespace renovo::device
