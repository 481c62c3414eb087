#pragma once
// Shared helpers for the device tests: temporary directories, whole-file I/O, a
// quiet log and bounded waiting.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.hpp"

namespace renovo::device::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = "/tmp/renovo-device-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code error;
    // A test may have left a read-only directory behind; make it removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_directory(error)) ::chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(path_, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::set<std::string> listDirectory(const std::string& path) {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(path)) names.insert(item.path().filename().string());
  return names;
}

// Swallows log output for the test's lifetime and starts with an empty capture.
class QuietLog : public LogSink {
 public:
  QuietLog() {
    Log::setCaptureEnabled(true);
    Log::clearCapture();
    Log::setSink(this);
  }
  ~QuietLog() override { Log::setSink(nullptr); }
  void write(std::string_view) override {}
};

// Polls until `done` holds or a generous limit passes; the caller asserts on the result.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace renovo::device::testing
