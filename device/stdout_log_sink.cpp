#include "device/stdout_log_sink.hpp"

#include <cstdio>
#include <string>

namespace renovo::device {

void StdoutLogSink::write(std::string_view line) {
  // A single fwrite of the line with its newline keeps it whole next to other writers.
  std::string text(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace renovo::device
