#include "device/file_log_sink.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace renovo::device {

FileLogSink::FileLogSink(std::string path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    // Not installed yet, so this goes to the previous sink.
    Log::write("Could not open log file " + path_ + ": " + std::strerror(errno));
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
  }
}

}  // namespace renovo::device
