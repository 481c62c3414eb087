#pragma once
// Shared helpers for the device tests: temporary directories, whole-file I/O, a
// quiet log and bounded waiting.
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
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

// What a player, a tool or an attacker may leave at a path the game opens in its data
// folder in place of a regular file.
enum class Planted { Fifo, LinkToFile, DanglingLink, Folder, Socket, Device };

struct PlantedKind {
  Planted kind;
  const char* name;
  const char* refusal;  // the words of the refusal that say what it is
};

inline const std::vector<PlantedKind>& plantedKinds() {
  static const std::vector<PlantedKind> kinds = {
      {Planted::Fifo, "FIFO", "is a FIFO, not a regular file"},
      {Planted::LinkToFile, "link to a file outside", "is a symbolic link"},
      {Planted::DanglingLink, "dangling link", "is a symbolic link"},
      {Planted::Folder, "folder", "is a folder, not a regular file"},
      {Planted::Socket, "socket", "is a socket, not a regular file"},
      {Planted::Device, "character device", "is a character device, not a regular file"},
  };
  return kinds;
}

// Puts `kind` at `path`. Links point at `outside`, which LinkToFile fills with
// "outside" first. False when this machine does not let it be made (a device without
// the right to make one).
inline bool plant(Planted kind, const std::string& path, const std::string& outside) {
  switch (kind) {
    case Planted::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
    case Planted::LinkToFile: writeFile(outside, "outside"); [[fallthrough]];
    case Planted::DanglingLink: return ::symlink(outside.c_str(), path.c_str()) == 0;
    case Planted::Folder: return ::mkdir(path.c_str(), 0755) == 0;
    case Planted::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.size() >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      if (fd >= 0) ::close(fd);
      return bound;
    }
    case Planted::Device: return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // as /dev/null
  }
  return false;
}

// True while `path` is still what plant() put there and a link's file still says
// "outside" (or is still absent, for a dangling link).
inline bool stillPlanted(Planted kind, const std::string& path, const std::string& outside) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  switch (kind) {
    case Planted::Fifo: return S_ISFIFO(info.st_mode);
    case Planted::LinkToFile: return S_ISLNK(info.st_mode) && readFile(outside) == "outside";
    case Planted::DanglingLink: return S_ISLNK(info.st_mode) && ::access(outside.c_str(), F_OK) != 0;
    case Planted::Folder: return S_ISDIR(info.st_mode);
    case Planted::Socket: return S_ISSOCK(info.st_mode);
    case Planted::Device: return S_ISCHR(info.st_mode);
  }
  return false;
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
