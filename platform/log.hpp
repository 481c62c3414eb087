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
  // Code writes its lines through log() below, which comes here.
  static void write(std::string_view line);
  static void setSink(LogSink* sink);
  // Every line since the last clear; tests read it.
  static std::vector<std::string> captured();
  static void clearCapture();
  // Keeps the capture from growing without bound in long runs that nobody reads.
  static void setCaptureEnabled(bool on);
};

// The one way code writes a log line, in every layer.
inline void log(std::string_view line) { Log::write(line); }

// `text` with control characters (C0, DEL and C1) and line breaks written as escapes (\n, \t,
// \x1b), so text from a file or the network can neither end a log line nor drive a terminal.
// Log::write applies it to every line; callers that print such text elsewhere use it too.
std::string escapeLogText(std::string_view text);

}  // namespace renovo
