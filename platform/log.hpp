#pragma once
// The game's log: one plain line per call, no level, tag or time stamp.
#include <string>
#include <string_view>
#include <vector>

namespace renovo {

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(std::string_view line) = 0;
};

struct Log {
  // Writes one line to the installed sink (standard output when none is) and to the capture.
  static void write(std::string_view line);
  static void setSink(LogSink* sink);
  // Every line since the last clear; tests read it.
  static std::vector<std::string> captured();
  static void clearCapture();
  // Keeps the capture from growing without bound in long runs that nobody reads.
  static void setCaptureEnabled(bool on);
};

inline void log(std::string_view line) { Log::write(line); }

}  // namespace renovo
