// The window's log file in the data folder: rotated by size with a few files kept, and
// opened only as a regular file of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "device/file_log_sink.hpp"
#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

TEST(RotatingLog, PastTheSizeTheFileMovesUpTheOldestGoesAndANewOneStarts) {
  TempDir dir;
  const std::string folder = dir.file("data/logs");
  std::string error;
  // Lines of 8 bytes with their newline: the fourth takes a file past 30 bytes.
  auto sink = RotatingLogSink::open(folder, error, 30, 2);
  ASSERT_TRUE(sink) << error;
  const std::string log = folder + "/renovo.log";
  EXPECT_EQ(sink->path(), log);
  for (int i = 0; i < 13; ++i) sink->write("line " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  EXPECT_EQ(testing::readFile(log), "line 12\n");
  EXPECT_EQ(testing::readFile(log + ".1"), "line 08\nline 09\nline 10\nline 11\n");
  EXPECT_EQ(testing::readFile(log + ".2"), "line 04\nline 05\nline 06\nline 07\n");
  EXPECT_FALSE(fs::exists(log + ".3")) << "only two old files are kept";

  // A later run goes on in the same file and counts what it already holds.
  sink.reset();
  sink = RotatingLogSink::open(folder, error, 30, 2);
  ASSERT_TRUE(sink) << error;
  for (const char* line : {"next 01", "next 02", "next 03"}) sink->write(line);
  EXPECT_EQ(testing::readFile(log), "");
  EXPECT_EQ(testing::readFile(log + ".1"), "line 12\nnext 01\nnext 02\nnext 03\n");
  EXPECT_EQ(testing::readFile(log + ".2"), "line 08\nline 09\nline 10\nline 11\n");
}

TEST(RotatingLog, OnlyARegularFileIsOpenedNeverThroughALink) {
  TempDir dir;
  const std::string target = dir.file("elsewhere.txt");
  testing::writeFile(target, "keep\n");
  // The makers are plain function pointers, which the lambdas convert to because they capture
  // nothing. A failed assertion inside one returns from that lambda only.
  struct Case {
    const char* what;
    void (*make)(const std::string& path, const std::string& target);
  };
  const Case cases[] = {
      {"a link to a file", [](const std::string& p, const std::string& t) { ASSERT_EQ(::symlink(t.c_str(), p.c_str()), 0); }},
      {"a dangling link", [](const std::string& p, const std::string& t) {
         // The link points to a name that does not exist, so an open that followed it while
         // creating would make that file; the last check of the test looks for it.
         ASSERT_EQ(::symlink((t + ".none").c_str(), p.c_str()), 0);
       }},
      {"a folder", [](const std::string& p, const std::string&) { fs::create_directories(p); }},
      {"a pipe", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir.file("logs" + std::to_string(n++));
    fs::create_directories(folder);
    c.make(folder + "/renovo.log", target);
    std::string error;
    EXPECT_FALSE(RotatingLogSink::open(folder, error));
    EXPECT_NE(error.find(folder + "/renovo.log"), std::string::npos) << error;
    std::string direct;
    // The lower-level open must refuse the same path by itself, returning -1 instead of a
    // descriptor.
    EXPECT_EQ(openDataLogFile(folder + "/renovo.log", direct), -1);
  }
  EXPECT_EQ(testing::readFile(target), "keep\n");
  EXPECT_FALSE(fs::exists(target + ".none"));
}

TEST(RotatingLog, AFolderThatCannotBeMadeIsSaidAndGivesNoSink) {
  TempDir dir;
  // With a regular file named "data", no folder can be created beneath it, whatever the user's
  // permissions.
  testing::writeFile(dir.file("data"), "a file where the folder would be\n");
  std::string error;
  EXPECT_FALSE(RotatingLogSink::open(dir.file("data/logs"), error));
  EXPECT_NE(error.find("data/logs"), std::string::npos) << error;
}

}  // namespace
}  // namespace renovo::device
