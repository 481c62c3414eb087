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

bool isC1Lead(std::string_view text, size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

bool needsEscape(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  return c < 0x20 || c == 0x7F || isC1Lead(text, i);
}

void appendHex(std::string& out, unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out.push_back(kDigits[(value >> 4) & 0xF]);
  out.push_back(kDigits[value & 0xF]);
}

}  // namespace

std::string escapeLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (!needsEscape(text, i)) {
      out.push_back(text[i]);
      continue;
    }
    switch (text[i]) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (isC1Lead(text, i)) appendHex(out, static_cast<unsigned char>(text[++i]));
        else appendHex(out, static_cast<unsigned char>(text[i]));
    }
  }
  return out;
}

void Log::write(std::string_view raw) {
  // Almost every line is plain; only a line that needs it pays for a copy.
  std::string escaped;
  std::string_view line = raw;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (needsEscape(raw, i)) {
      escaped = escapeLogText(raw);
      line = escaped;
      break;
    }
  }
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
