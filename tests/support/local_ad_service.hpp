#pragma once
// The example in-house ad service (tools/inhouse_ad_service/serve.py) run by a test on a
// free loopback port, with a fresh test CA made at start. The test writes the ad records
// and pictures into folder() before it asks; requests() reads what the server was asked.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace renovo::test {

struct ServedRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  long bodyLength = 0;
  int clientPort = 0;  // one per connection
  // The value of the first header of that name (case-insensitive); empty when absent.
  std::string header(const std::string& name) const {
    auto lower = [](std::string s) {
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    for (const auto& [k, v] : headers)
      if (lower(k) == lower(name)) return v;
    return {};
  }
  int headerCount(const std::string& name) const {
    int n = 0;
    for (const auto& [k, v] : headers) n += k == name;
    return n;
  }
};

class LocalAdService {
 public:
  struct Options {
    std::string names = "localhost,127.0.0.1";  // the certificate's host names
    bool strangerSigner = false;                // signed by a CA the client is not given
    std::string folder;                         // serve this folder rather than a fresh one
  };

  LocalAdService() : LocalAdService(Options{}) {}
  explicit LocalAdService(const Options& options) {
    std::string pattern = "/tmp/renovo-ad-service-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    std::filesystem::create_directories(folder() / "ads");
    std::filesystem::create_directories(folder() / "pictures");
    std::vector<std::string> args = {"/usr/bin/python3",
                                     RENOVO_SOURCE_DIR "/tools/inhouse_ad_service/serve.py",
                                     "--folder",
                                     options.folder.empty() ? folder().string() : options.folder,
                                     "--state",
                                     state().string(),
                                     "--names",
                                     options.names,
                                     "--signer",
                                     options.strangerSigner ? "stranger" : "ca"};
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) ::dup2(quiet, 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // Making the certificates takes a moment on a loaded machine; this is a bound on a
    // wait, not a check of speed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(state() / "port")) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error("the local ad service ended before it listened");
      }
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the local ad service did not start");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream(state() / "port") >> port_;
  }

  ~LocalAdService() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  LocalAdService(const LocalAdService&) = delete;
  LocalAdService& operator=(const LocalAdService&) = delete;

  int port() const { return port_; }
  std::string origin(const std::string& host = "localhost") const {
    return "https://" + host + ":" + std::to_string(port_);
  }
  std::string baseAddress(const std::string& host = "localhost") const { return origin(host) + "/InhouseAdsAPI/"; }
  std::string caFile() const { return (state() / "ca.pem").string(); }
  std::filesystem::path folder() const { return root_ / "served"; }
  std::filesystem::path state() const { return root_ / "state"; }

  // Served with `contentType`, or as UTF-8 JSON when it is empty.
  void putAd(const std::string& id, const std::string& body, const std::string& contentType = "") const {
    std::ofstream(folder() / "ads" / (id + ".json"), std::ios::binary) << body;
    const auto kind = folder() / "ads" / (id + ".type");
    std::error_code ignored;
    if (contentType.empty()) std::filesystem::remove(kind, ignored);
    else std::ofstream(kind) << contentType;
  }
  // The server holds a request for this id without ever answering.
  void stallAd(const std::string& id) const { std::ofstream(folder() / "ads" / (id + ".stall")) << ""; }
  void putPicture(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder() / "pictures" / name, std::ios::binary) << bytes;
  }
  std::string pictureAddress(const std::string& name) const { return origin() + "/pictures/" + name; }

  std::vector<ServedRequest> requests() const {
    std::vector<ServedRequest> out;
    std::ifstream in(state() / "requests.log");
    for (std::string line; std::getline(in, line);) {
      const auto entry = nlohmann::json::parse(line);
      ServedRequest r;
      r.method = entry["method"];
      r.path = entry["path"];
      for (const auto& h : entry["headers"]) r.headers.emplace_back(h[0], h[1]);
      r.bodyLength = entry["body_length"];
      r.clientPort = entry.value("client_port", 0);
      out.push_back(std::move(r));
    }
    return out;
  }
  std::vector<ServedRequest> requestsFor(const std::string& path) const {
    std::vector<ServedRequest> out;
    for (auto& r : requests())
      if (r.path == path) out.push_back(r);
    return out;
  }

 private:
  std::filesystem::path root_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace renovo::test
