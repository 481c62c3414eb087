#include "device/file_log_sink.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "device/data_file.hpp"

namespace renovo::device {

int openDataLogFile(const std::string& path, std::string& error) {
  // DATA_DIR/logs/NAME: the data folder's one file layer checks the logs folder too.
  const std::filesystem::path file(path), logs = file.parent_path();
  DataFile opened =
      openDataFile(logs.parent_path().string(), (logs.filename() / file.filename()).string(), DataFileMode::Append);
  if (!opened.fd) {
    error = opened.refusal;
    return -1;
  }
  return opened.fd.release();
}

FileLogSink::FileLogSink(std::string path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    // Not installed yet, so this goes to the previous sink.
    log("Could not open log file " + path_ + ": " + std::strerror(errno));
  }
}

FileLogSink::~FileLogSink() {
  if (fd_ >= 0) ::close(fd_);
}

void FileLogSink::write(std::string_view line) {
  if (fd_ < 0) return;
  // O_APPEND and one write per line keep lines whole when several processes share the file.
  std::string text(line);
  text.push_back('\n');
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // Reporting through the log would come straight back here.
    }
    data += n;
    left -= static_cast<size_t>(n);
    size_ += static_cast<std::uint64_t>(n);
  }
  written(size_);
}

std::unique_ptr<RotatingLogSink> RotatingLogSink::open(const std::string& folder, std::string& error,
                                                       std::uint64_t maxBytes, int keep) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make " + folder + ": " + ec.message();
    return nullptr;
  }
  const std::string path = (std::filesystem::path(folder) / "renovo.log").string();
  const int fd = openDataLogFile(path, error);
  if (fd < 0) return nullptr;
  std::unique_ptr<RotatingLogSink> sink(new RotatingLogSink(path, fd, maxBytes, keep < 1 ? 1 : keep));
  struct stat st {};
  if (::fstat(fd, &st) == 0) sink->size_ = static_cast<std::uint64_t>(st.st_size);
  return sink;
}

void RotatingLogSink::written(std::uint64_t size) {
  if (size <= maxBytes_) return;
  ::close(fd_);
  fd_ = -1;
  // The oldest goes; each older file moves up by one.
  auto numbered = [&](int n) { return path_ + "." + std::to_string(n); };
  std::remove(numbered(keep_).c_str());
  for (int n = keep_ - 1; n >= 1; --n) std::rename(numbered(n).c_str(), numbered(n + 1).c_str());
  std::rename(path_.c_str(), numbered(1).c_str());
  std::string error;
  fd_ = openDataLogFile(path_, error);
  size_ = 0;
  // A sink must not log: the terminal is the one place left to say it.
  if (fd_ < 0) std::fprintf(stderr, "renovo: the log stops: %s\n", error.c_str());
}

}  // namespace renovo::device
