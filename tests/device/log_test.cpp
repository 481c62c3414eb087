/*
 * Sends lines through the log and compares what reaches the installed sink, the in-memory capture,
 * standard output or a file. The sink and the capture are global to the log, so the tests set up a
 * QuietLog first and install their own sink after it. The file sink is also written to directly,
 * which bypasses the log and its capture.
 */
#include "platform/log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "device/file_log_sink.hpp"
#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::QuietLog;
using testing::TempDir;

class RecordingSink : public LogSink {
 public:
  void write(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

TEST(DeviceLog, LinesGoToTheSinkAndTheCaptureInOrder) {
  QuietLog quiet;
  RecordingSink sink;
  Log::setSink(&sink);
  log("first");
  Log::write("second line");
  log("");
  const std::vector<std::string> expected = {"first", "second line", ""};
  EXPECT_EQ(sink.lines, expected);
  EXPECT_EQ(Log::captured(), expected);

  Log::clearCapture();
  EXPECT_TRUE(Log::captured().empty());
  // Turning the capture off leaves the sink installed, so it ends with five lines while the
  // cleared capture holds only the last.
  Log::setCaptureEnabled(false);
  log("not captured");
  Log::setCaptureEnabled(true);
  log("captured again");
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"captured again"});
  EXPECT_EQ(sink.lines.back(), "captured again");
  EXPECT_EQ(sink.lines.size(), 5u) << "the sink gets lines whether or not they are captured";
}

TEST(DeviceLog, ControlCharactersAndLineBreaksAreWrittenAsEscapes) {
  QuietLog quiet;
  RecordingSink sink;
  Log::setSink(&sink);
  // The nul case passes its length of 8, since a plain literal would end at the zero byte. The
  // bytes c2 9b encode one C1 control character and come out as \x9b, while a c2 without such a
  // partner passes unchanged. That literal is split because "2" would otherwise be read as a
  // further hex digit.
  const struct {
    std::string text, written;
  } cases[] = {
      {"plain text, é and ✓ stay", "plain text, é and ✓ stay"},
      {"one\nGame Loaded", "one\\nGame Loaded"},
      {"cr\r\nlf", "cr\\r\\nlf"},
      {"tab\there", "tab\\there"},
      {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b" "2J", "c1 \\x9b2J"},
      {"a lone \xc2 at the end\xc2", "a lone \xc2 at the end\xc2"},
  };
  for (const auto& c : cases) {
    log(c.text);
    EXPECT_EQ(sink.lines.back(), c.written);
    EXPECT_EQ(Log::captured().back(), c.written);
    EXPECT_EQ(escapeLogText(c.text), c.written);
  }
}

TEST(DeviceLog, LinesFromManyThreadsStayWhole) {
  QuietLog quiet;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) log("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  }
  for (auto& thread : threads) thread.join();
  const auto lines = Log::captured();
  ASSERT_EQ(lines.size(), 8u * 500u);
  // Holds the line number expected next from each thread. Threads may interleave freely, but the
  // lines of one thread must keep their order.
  std::vector<int> next(8, 0);
  for (const auto& line : lines) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
    ASSERT_EQ(i, next[t]++) << "lines of one thread out of order";
  }
}

TEST(DeviceLog, WithoutASinkEachLineIsWrittenToStandardOutputAndFlushed) {
  QuietLog quiet;
  Log::setSink(nullptr);
  TempDir dir;
  const std::string path = dir.file("stdout");
  // Empties the buffer while descriptor 1 is still the real output, so earlier text cannot end up
  // in the file.
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  FILE* target = std::fopen(path.c_str(), "w");
  ASSERT_NE(target, nullptr);
  ::dup2(::fileno(target), STDOUT_FILENO);
  log("to standard output");
  log("again");
  // Read before anything else flushes: the log must have done it.
  const std::string written = testing::readFile(path);
  // Anything still buffered goes to the file before the descriptor is switched back, not to the
  // real output.
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::fclose(target);
  EXPECT_EQ(written, "to standard output\nagain\n");
}

TEST(DeviceLog, FileSinkAppendsLinesAndKeepsWhatWasThere) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = dir.file("game.log");
  testing::writeFile(path, "earlier run\n");
  {
    FileLogSink sink(path);
    ASSERT_TRUE(sink.isOpen());
    Log::setSink(&sink);
    log("one");
    log("two");
    // The log must let go of the file sink before the block destroys it.
    Log::setSink(&quiet);
  }
  {
    FileLogSink sink(path);
    sink.write("three");
  }
  EXPECT_EQ(testing::readFile(path), "earlier run\none\ntwo\nthree\n");
}

TEST(DeviceLog, AFileSinkThatCannotOpenSaysSoAndDropsLines) {
  QuietLog quiet;
  TempDir dir;
  FileLogSink sink(dir.file("missing-directory/game.log"));
  EXPECT_FALSE(sink.isOpen());
  sink.write("dropped");
  // The dropped line went straight to the sink, so the one captured line is the sink's own report.
  EXPECT_EQ(Log::captured().size(), 1u);
}

}  // namespace
}  // namespace renovo::device
