/*
 * Serves files from a data directory, and absolute paths from elsewhere on the disk. exists(),
 * replace() and openRead() first split the path with locate() into a folder and a path inside it,
 * then leave the checks and the work to the data file helpers. A file opened for reading comes
 * back as a stream that owns its descriptor and reads up to 64 KiB at a time.
 */
#include "device/local_files.hpp"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <streambuf>

#include "device/atomic_replace.hpp"
#include "device/data_file.hpp"
#include "platform/log.hpp"

namespace renovo::device {
namespace fs = std::filesystem;
namespace {

// Reads an open file descriptor, which it owns, in pieces.
class FileInputBuffer final : public std::streambuf {
 public:
  explicit FileInputBuffer(FileDescriptor fd) : fd_(std::move(fd)) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ssize_t got;
    // A signal can interrupt the read before any byte arrives; that is no error, so it is tried
    // again.
    do got = ::read(fd_.get(), buffer_, sizeof buffer_);
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
      // The stream's read turns this into badbit, which a caller can tell from the end.
      if (got < 0) throw std::ios_base::failure("read failed");
      return traits_type::eof();
    }
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  FileDescriptor fd_;
  char buffer_[64 * 1024];
};

class FileInputStream final : public std::istream {
 public:
  // The base is built before buffer_, so it starts with none; rdbuf() then attaches it and clears
  // the badbit that a null buffer sets.
  explicit FileInputStream(FileDescriptor fd) : std::istream(nullptr), buffer_(std::move(fd)) { rdbuf(&buffer_); }

 private:
  FileInputBuffer buffer_;
};

}  // namespace

LocalFiles::LocalFiles(std::string dataDirectory) : root_(std::move(dataDirectory)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  // An empty name means the working directory; left empty, resolve() would put relative paths
  // under "/".
  if (root_.empty()) root_ = ".";
  std::error_code error;
  fs::create_directories(root_, error);
  if (error) log("Could not create data directory " + root_ + ": " + error.message());
}

std::string LocalFiles::resolve(const std::string& path) const {
  if (!path.empty() && path.front() == '/') return path;
  return root_ + "/" + path;
}

std::pair<std::string, std::string> LocalFiles::locate(const std::string& path) const {
  if (path.empty() || path.front() != '/') return {root_, path};
  // The slash keeps siblings out: with root "/data", "/data/a/b" gives {"/data", "a/b"}, but
  // "/database/x" gives {"/database", "x"}.
  const std::string inside = root_ == "/" ? root_ : root_ + "/";
  if (path.size() > inside.size() && path.starts_with(inside)) return {root_, path.substr(inside.size())};
  const fs::path outside(path);
  return {outside.parent_path().string(), outside.filename().string()};
}

bool LocalFiles::exists(const std::string& path) const {
  const auto [folder, inside] = locate(path);
  return dataEntryPresent(folder, inside);
}

bool LocalFiles::replace(const std::string& path, std::string_view bytes) {
  const auto [folder, inside] = locate(path);
  const std::string problem = replaceDataFile(folder, inside, bytes);
  if (!problem.empty()) log(problem);
  return problem.empty();
}

std::unique_ptr<std::istream> LocalFiles::openRead(const std::string& path, std::string* why) const {
  const auto [folder, inside] = locate(path);
  DataFile file = openDataFile(folder, inside, DataFileMode::Read);
  if (!file.fd) {
    // A caller that passes `why` gets the reason instead of a log line.
    if (why) *why = file.refusal;
    else if (!file.refusal.empty()) log(file.refusal);
    return nullptr;
  }
  return std::make_unique<FileInputStream>(std::move(file.fd));
}

}  // namespace renovo::device
