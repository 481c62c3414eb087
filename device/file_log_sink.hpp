#pragma once
#include <string>

#include "platform/log.hpp"

namespace renovo::device {

// Appends each line to a file (the game's --log FILE). The file is created when
// missing and never truncated.
class FileLogSink final : public LogSink {
 public:
  // When the file cannot be opened, says so through the log and drops lines.
  explicit FileLogSink(std::string path);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  void write(std::string_view line) override;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace renovo::device
