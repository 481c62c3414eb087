#include "device/local_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/log.hpp"

namespace renovo::device {
namespace fs = std::filesystem;
namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes the rename itself durable: without it a crash can bring back the old entry.
bool syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot sync a directory at all; that is no failure to write.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

}  // namespace

LocalFiles::LocalFiles(std::string dataDirectory) : root_(std::move(dataDirectory)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  if (root_.empty()) root_ = ".";
  std::error_code error;
  fs::create_directories(root_, error);
  if (error) Log::write("Could not create data directory " + root_ + ": " + error.message());
}

std::string LocalFiles::resolve(const std::string& path) const {
  if (!path.empty() && path.front() == '/') return path;
  return root_ + "/" + path;
}

bool LocalFiles::exists(const std::string& path) const {
  std::error_code error;
  return fs::exists(resolve(path), error);
}

bool LocalFiles::replace(const std::string& path, std::string_view bytes) {
  const fs::path target = resolve(path);
  auto fail = [&](const std::string& step, int error) {
    Log::write("Could not write " + target.string() + ": " + step + ": " + std::strerror(error));
    return false;
  };
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return fail("not a file name", EINVAL);
  const std::string directory = target.parent_path().string();

  std::error_code ignored;
  fs::create_directories(directory, ignored);  // Creating the temporary file reports any failure.

  // The pid and a counter keep concurrent writers (threads or processes) apart.
  static std::atomic<unsigned> counter{0};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = directory + "/." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail("cannot create a temporary file in " + directory, errno);

  auto abandon = [&](const char* step) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return fail(step, error);
  };
  if (!writeAll(fd, bytes)) return abandon("writing");
  if (::fsync(fd) != 0) return abandon("syncing");
  // Keep the permissions the player or packager gave the file.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("closing");
  if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon("renaming");
  if (!syncDirectory(directory)) return fail("syncing the directory", errno);
  return true;
}

std::unique_ptr<std::istream> LocalFiles::openRead(const std::string& path) const {
  const std::string resolved = resolve(path);
  std::error_code error;
  if (fs::is_directory(resolved, error)) return nullptr;
  auto stream = std::make_unique<std::ifstream>(resolved, std::ios::binary);
  if (!stream->is_open()) return nullptr;
  return stream;
}

}  // namespace renovo::device
