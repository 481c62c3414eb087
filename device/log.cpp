#include "platform/log.hpp"

#include <mutex>

#include "device/stdout_log_sink.hpp"

namespace renovo {
namespace {

struct LogState {
  std::mutex mutex;
  device::StdoutLogSink standardOutput;
  LogSink* sink = nullptr;
  std::vector<std::string> capture;
  bool captureEnabled = true;
};

// Never destroyed, so code running during static destruction can still log.
LogState& state() {
  static auto* instance = new LogState;
  return *instance;
}

}  // namespace

void Log::write(std::string_view line) {
  LogState& s = state();
  // One lock around capture and sink keeps lines from different threads whole and
  // in the same order in both. (So a sink must not log.)
  std::lock_guard lock(s.mutex);
  if (s.captureEnabled) s.capture.emplace_back(line);
  (s.sink ? *s.sink : s.standardOutput).write(line);
}

void Log::setSink(LogSink* sink) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.sink = sink;
}

std::vector<std::string> Log::captured() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.capture;
}

void Log::clearCapture() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.capture.clear();
}

void Log::setCaptureEnabled(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.captureEnabled = on;
}

}  // namespace renovo
