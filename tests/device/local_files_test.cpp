/*
 * Runs LocalFiles on real temporary folders: what replace() stores must come back through
 * openRead(), and what it refuses must leave the folder as it was. QuietLog captures the log, so
 * tests can demand silence on success and exactly one line per refusal; captures are cleared where
 * earlier lines would spoil the count. Failures that need another user or a sudden death are
 * staged in forked children, while the parent judges what is left on disk.
 */
#include "device/local_files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>

#include "device/data_file.hpp"
#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::QuietLog;
using testing::TempDir;

// The marker keeps a file that could not be opened apart from an empty one, which gives "".
std::string readThrough(const Files& files, const std::string& path) {
  auto stream = files.openRead(path);
  if (!stream) return "<null>";
  return std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
}

TEST(LocalFiles, CreatesItsDirectoryAndReportsItWithoutATrailingSeparator) {
  QuietLog quiet;
  TempDir dir;
  // Three levels are missing and the path ends in a slash, so one call covers both creation and
  // trimming.
  LocalFiles files(dir.path() + "/a/b/data/");
  EXPECT_EQ(files.dataPath(), dir.path() + "/a/b/data");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/a/b/data"));
  EXPECT_TRUE(Log::captured().empty());
}

TEST(LocalFiles, ReplaceWritesExactBytesAndLeavesNoTemporaryFiles) {
  QuietLog quiet;
  TempDir dir;
  LocalFiles files(dir.path());
  // Every byte value from 0 to 255 once, so that stopping at a NUL or translating line ends would
  // show.
  std::string binary;
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  // The order matters: the first four go to the same path, so each replaces the one before. An
  // empty text after a longer one shows that no old bytes remain, and 3 << 20 is 3 MiB, far more
  // than a small buffer holds.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"save.json", "{\"coins\": 10}"},
      {"save.json", ""},
      {"save.json", binary},
      {"save.json", std::string(3 << 20, 'z')},
      {"slots/one.bin", "in a new subdirectory"},
  };
  for (const auto& [path, bytes] : cases) {
    SCOPED_TRACE(path + " with " + std::to_string(bytes.size()) + " bytes");
    ASSERT_TRUE(files.replace(path, bytes));
    EXPECT_TRUE(files.exists(path));
    // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes.
    EXPECT_TRUE(readThrough(files, path) == bytes);
    EXPECT_TRUE(readThrough(files, dir.file(path)) == bytes) << "absolute paths are taken as they are";
  }
  // An exact listing, so a leftover temporary file under whatever name would fail it.
  EXPECT_EQ(testing::listDirectory(dir.path()), (std::set<std::string>{"save.json", "slots"}));
  EXPECT_EQ(testing::listDirectory(dir.file("slots")), (std::set<std::string>{"one.bin"}));
  EXPECT_TRUE(Log::captured().empty());
}

TEST(LocalFiles, ReplaceKeepsTheFilesPermissions) {
  QuietLog quiet;
  TempDir dir;
  LocalFiles files(dir.path());
  ASSERT_TRUE(files.replace("profile", "old"));
  // If the new content arrives as a new file, that file has a mode of its own, so the old one must
  // be carried over.
  ASSERT_EQ(::chmod(dir.file("profile").c_str(), 0640), 0);
  ASSERT_TRUE(files.replace("profile", "new"));
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("profile").c_str(), &info), 0);
  // The mask drops the file type: a regular file's 0100640 becomes 0640.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(LocalFiles, MissingFilesAndDirectoriesCannotBeOpened) {
  QuietLog quiet;
  TempDir dir;
  LocalFiles files(dir.path());
  std::filesystem::create_directory(dir.file("folder"));
  EXPECT_FALSE(files.exists("missing"));
  EXPECT_EQ(files.openRead("missing"), nullptr);
  // On Linux a folder can itself be opened for reading, so a successful open is not enough to call
  // something a file.
  EXPECT_EQ(files.openRead("folder"), nullptr);
}

// The save's path as the game names it (absolute, under the data directory) and as a
// relative one: whatever stands there but a regular file exists, is neither read nor
// replaced, costs one line naming it each time, and stays as it was.
TEST(LocalFiles, AnythingButARegularFileAtAPathIsRefusedWithOneLineAndKept) {
  for (const auto& planted : testing::plantedKinds()) {
    for (const bool absolute : {true, false}) {
      SCOPED_TRACE(std::string(planted.name) + (absolute ? ", absolute path" : ", relative path"));
      QuietLog quiet;
      TempDir dir;
      // The constructor creates "data", which has to exist before something can be planted in it.
      LocalFiles files(dir.file("data"));
      const std::string target = dir.file("data/gamesave.save"), outside = dir.file("outside");
      if (!plant(planted.kind, target, outside)) {
        ASSERT_EQ(planted.kind, testing::Planted::Device) << "only a device may be beyond this machine";
        continue;
      }
      const std::string path = absolute ? target : "gamesave.save";
      // Built from the full path in both rounds: the log line must name the whole target even if
      // the caller gave a relative path.
      const std::string refusal = quotedPath(target) + " " + planted.refusal;
      // True for a dangling link as well, so it is the entry itself that counts and not what it
      // points to.
      EXPECT_TRUE(files.exists(path));
      Log::clearCapture();
      EXPECT_EQ(files.openRead(path), nullptr);
      auto lines = Log::captured();
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].find(refusal), 0u) << lines[0];
      // Cleared again so that the line from openRead() is not counted against replace().
      Log::clearCapture();
      EXPECT_FALSE(files.replace(path, "new save"));
      lines = Log::captured();
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].find(refusal), 0u) << lines[0];
      EXPECT_TRUE(stillPlanted(planted.kind, target, outside));
      // Exactly the planted entry: the refused replace may not leave a temporary file beside it.
      EXPECT_EQ(testing::listDirectory(dir.file("data")), (std::set<std::string>{"gamesave.save"}));
    }
  }
}

TEST(LocalFiles, AReplaceThroughALinkedFolderInsideTheDataDirectoryWritesNothingThere) {
  QuietLog quiet;
  TempDir dir;
  LocalFiles files(dir.file("data"));
  std::filesystem::create_directory(dir.file("elsewhere"));
  ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("data/slots").c_str()), 0);
  EXPECT_FALSE(files.replace("slots/one.bin", "bytes"));
  // Checked before the openRead() below, so the count covers the replace alone.
  ASSERT_EQ(Log::captured().size(), 1u);
  EXPECT_EQ(Log::captured()[0].find(quotedPath(dir.file("data/slots")) + " is a symbolic link"), 0u);
  EXPECT_TRUE(testing::listDirectory(dir.file("elsewhere")).empty());
  EXPECT_EQ(files.openRead("slots/one.bin"), nullptr);
}

// Runs replace in a child that cannot write to the data directory: as root, by
// dropping to an unprivileged user, since root writes anywhere. Exit code 0 means
// it returned false with one log line; 77 means privileges could not be dropped.
int replaceFromReadOnlyDirectory(const std::string& root, const std::string& path) {
  // The child leaves only through _exit, so it never returns into the test runner or runs the
  // parent's exit handlers. Its verdict travels in the exit code.
  const pid_t child = fork();
  if (child == 0) {
    QuietLog quiet;
    // The group goes first: after setuid() the process no longer has the right to change its
    // group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    LocalFiles files(root);
    // Drops lines the constructor may have logged, so that the one counted comes from replace().
    Log::clearCapture();
    const bool written = files.replace(path, "new content");
    ::_exit(!written && Log::captured().size() == 1 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal has no exit code; -1 matches none of the codes used above and fails
  // the caller's check.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LocalFiles, AFailedReplaceKeepsTheOldContent) {
  QuietLog quiet;
  TempDir dir;
  const std::string root = dir.file("data");
  LocalFiles files(root);
  ASSERT_TRUE(files.replace("save.json", "old content"));

  ::chmod(dir.path().c_str(), 0755);
  ::chmod(root.c_str(), 0555);
  // The outer folder was opened to 0755 because mkdtemp makes it 0700, and the unprivileged child
  // could then not even reach "data". With 0555 on "data" it can read there but not create files.
  // Write permission comes back right after, before a skip or a failed check can leave the test.
  const int result = replaceFromReadOnlyDirectory(root, "save.json");
  ::chmod(root.c_str(), 0755);
  if (result == 77) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(testing::readFile(root + "/save.json"), "old content");
  EXPECT_EQ(testing::listDirectory(root), (std::set<std::string>{"save.json"}));
}

// A write that fails halfway (here: the file size limit) must not leave a partial
// temporary file or touch the target.
TEST(LocalFiles, AReplaceThatFailsMidWriteKeepsTheOldContentAndCleansUp) {
  QuietLog quiet;
  TempDir dir;
  LocalFiles files(dir.path());
  ASSERT_TRUE(files.replace("save.json", "old content"));
  Log::clearCapture();

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process. With it ignored, a write past the limit fails
  // with an error that replace() can handle.
  const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without privileges. At 64 KiB, the 1
  // MiB replace below fails after 65536 of its 1048576 bytes.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and judged later: the limit holds for the whole process, so it is lifted
  // before anything is asserted.
  const bool written = files.replace("save.json", std::string(1 << 20, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(Log::captured().size(), 1u);
  EXPECT_EQ(readThrough(files, "save.json"), "old content");
  EXPECT_EQ(testing::listDirectory(dir.path()), (std::set<std::string>{"save.json"}));
}

TEST(LocalFiles, AWriterKilledMidReplaceLeavesOldOrNewContentNeverTorn) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = dir.file("world.bin");
  // 4 MiB per file makes each replace long enough for a kill to land inside it.
  const size_t size = 4 << 20;
  // Each text repeats one letter, so a mix of two versions or a cut one equals none of the three.
  const std::string contents[] = {std::string(size, 'a'), std::string(size, 'b'), std::string(size, 'c')};
  LocalFiles files(dir.path());

  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Every round starts from known content, whatever the killed writer of the last one left.
    ASSERT_TRUE(files.replace("world.bin", contents[0]));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      LocalFiles writer(dir.path());
      for (unsigned i = 0;; ++i) {
        if (i == 1) (void)!::write(ready[1], "x", 1);
        // Turn 0 writes the 'b' text, turn 1 the 'c' text, and so on by i % 2. The byte goes out
        // at turn 1, after one full replace, so the parent starts its delay with the writer
        // already in its stride. The loop has no end of its own; only the kill stops it.
        writer.replace("world.bin", contents[1 + i % 2]);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its copy of the write end, so if the child died early this would
    // return 0 and fail instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // Different moments in the write-sync-rename cycle from round to round.
    std::this_thread::sleep_for(std::chrono::microseconds(round * 1500));
    ::kill(child, SIGKILL);
    int status = 0;
    // The file is read only after the child is gone, so no write can still be under way. Only the
    // content is judged, since a killed writer cannot clean up after itself.
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    const std::string found = testing::readFile(path);
    EXPECT_TRUE(found == contents[0] || found == contents[1] || found == contents[2])
        << "torn file of " << found.size() << " bytes";
  }
}

}  // namespace
}  // namespace renovo::device
