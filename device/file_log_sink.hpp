#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/log.hpp"

namespace renovo::device {

// Opens DATA_DIR/logs/NAME for appending, creating it when missing, through the data
// folder's one file layer (device/data_file.hpp): only a regular file, never through a
// link, never blocking on a pipe or device. -1, with `error` saying why, otherwise.
int openDataLogFile(const std::string& path, std::string& error);

// Appends each line to a file. The file is created when missing and never truncated.
class FileLogSink : public LogSink {
 public:
  // The game's --log FILE, opened as given. When it cannot be opened, says so through the
  // log and drops lines.
  explicit FileLogSink(std::string path);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  void write(std::string_view line) override;

 protected:
  FileLogSink(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  // Called after each line that was written, with the file's size.
  virtual void written(std::uint64_t /*size*/) {}
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The window's log in the data folder: "renovo.log" in `folder`, which is made when
// missing. Once a line takes the file past `maxBytes` it becomes "renovo.log.1", the
// older ones move up by one and the oldest past `keep` goes; a new "renovo.log" follows.
// Every file is opened under openDataLogFile's rule.
class RotatingLogSink final : public FileLogSink {
 public:
  static constexpr std::uint64_t kMaxBytes = 4 * 1024 * 1024;
  static constexpr int kKeep = 3;
  // Null, with `error` saying why, when the folder or the file cannot be had.
  static std::unique_ptr<RotatingLogSink> open(const std::string& folder, std::string& error,
                                               std::uint64_t maxBytes = kMaxBytes, int keep = kKeep);

 private:
  RotatingLogSink(std::string path, int fd, std::uint64_t maxBytes, int keep)
      : FileLogSink(std::move(path), fd), maxBytes_(maxBytes), keep_(keep) {}
  void written(std::uint64_t size) override;
  std::uint64_t maxBytes_;
  int keep_;
};

}  // namespace renovo::device
