#pragma once
#include "platform/log.hpp"

namespace renovo::device {

// Writes each line to standard output and flushes it, so a line is visible (or
// piped on) as soon as it is logged.
class StdoutLogSink final : public LogSink {
 public:
  void write(std::string_view line) override;
};

}  // namespace renovo::device
