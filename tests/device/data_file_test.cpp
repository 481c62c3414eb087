/*
 * Opens paths in real temporary folders through openDataFile and checks which of three outcomes
 * comes back: an open descriptor, a missing file, or a refusal in words. The refusal tests run in
 * all three modes, because reading, appending and writing could each harm or follow a planted
 * entry differently. dataEntryRefusal and dataEntryPresent are held to the same answers for the
 * same paths. The last test fixes the quoting that refusals use for paths.
 */
#include "device/data_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::Planted;
using testing::TempDir;

// The names only label traces, so that a failure tells which mode it came from.
const std::pair<DataFileMode, const char*> kModes[] = {
    {DataFileMode::Read, "read"}, {DataFileMode::Append, "append"}, {DataFileMode::Write, "write"}};

// Collects pieces until read() gives 0 at the end of the file; an error, -1, ends the loop in the
// same way with what was read so far.
std::string readAll(int fd) {
  std::string text;
  char piece[256];
  ssize_t got;
  while ((got = ::read(fd, piece, sizeof piece)) > 0) text.append(piece, static_cast<std::size_t>(got));
  return text;
}

// Whatever stands where a file should be, in every mode: refused at once (a FIFO with no
// writer must not wait for one), with the path and the kind named, and left as it was.
TEST(DataFile, AnythingButARegularFileIsRefusedAndLeftAsItIs) {
  for (const auto& planted : testing::plantedKinds()) {
    for (const auto& [mode, modeName] : kModes) {
      SCOPED_TRACE(std::string(planted.name) + ", " + modeName);
      // A new folder for each pair of kind and mode, so that damage done by one mode cannot hide
      // or cause a failure in the next.
      TempDir dir;
      const std::string data = dir.file("data"), outside = dir.file("outside.txt");
      std::filesystem::create_directory(data);
      // Making a device takes a privilege the test may lack, so that kind may be passed over. If
      // another kind cannot be made, the test fails rather than quietly checking less.
      if (!plant(planted.kind, data + "/gamesave.save", outside)) {
        ASSERT_EQ(planted.kind, Planted::Device) << "only a device may be beyond this machine";
        continue;
      }
      const DataFile file = openDataFile(data, "gamesave.save", mode);
      EXPECT_FALSE(file.fd);
      EXPECT_FALSE(file.missing);
      // Position 0 means the refusal starts with the quoted path, followed by the kind, as in
      // "…/gamesave.save" is a FIFO, not a regular file. More text may follow.
      EXPECT_EQ(file.refusal.find(quotedPath(data + "/gamesave.save") + " " + planted.refusal), 0u) << file.refusal;
      // For the links this also looks at the far end: the target must still say "outside", which
      // Write would have emptied, and a dangling link's target must not have been created.
      EXPECT_TRUE(stillPlanted(planted.kind, data + "/gamesave.save", outside));
      EXPECT_EQ(dataEntryRefusal(data, "gamesave.save"), file.refusal);
      // A refused entry still counts as present; only absence makes this false.
      EXPECT_TRUE(dataEntryPresent(data, "gamesave.save"));
    }
  }
}

// A link or a FIFO in place of a folder on the way is refused too, and nothing is made
// where a link points.
TEST(DataFile, AFolderOnTheWayMustBeARealFolder) {
  // In this table LinkToFile stands for a link to an existing folder, the most tempting case,
  // because following it would work.
  const std::pair<Planted, const char*> cases[] = {
      {Planted::LinkToFile, "is a symbolic link"},
      {Planted::DanglingLink, "is a symbolic link"},
      {Planted::Fifo, "is a FIFO, not a folder"},
  };
  for (const auto& [kind, refusal] : cases) {
    for (const auto& [mode, modeName] : kModes) {
      SCOPED_TRACE(std::string(refusal) + ", " + modeName);
      TempDir dir;
      const std::string data = dir.file("data"), elsewhere = dir.file("elsewhere");
      std::filesystem::create_directories(data);
      std::filesystem::create_directories(elsewhere);
      ASSERT_TRUE(kind == Planted::Fifo ? ::mkfifo((data + "/logs").c_str(), 0644) == 0
                                        : ::symlink(kind == Planted::LinkToFile ? elsewhere.c_str() : "nowhere",
                                                    (data + "/logs").c_str()) == 0);
      const DataFile file = openDataFile(data, "logs/game.log", mode);
      EXPECT_FALSE(file.fd);
      // The refusal names the folder where the way was blocked, data/logs, and not the log file
      // that was asked for.
      EXPECT_EQ(file.refusal.find(quotedPath(data + "/logs") + " " + refusal), 0u) << file.refusal;
      EXPECT_TRUE(testing::listDirectory(elsewhere).empty());
      EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));
    }
  }
}

// The rule against links starts below the data folder. The folder itself may be a link, for
// example when a user keeps it on another disk.
TEST(DataFile, TheDataFolderItselfMayBeReachedThroughALink) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("real"));
  ASSERT_EQ(::symlink(dir.file("real").c_str(), dir.file("data").c_str()), 0);
  {
    // The logs folder does not exist yet, so Append has to make it, and it must land in the real
    // folder. The block ends before the file is read back.
    const DataFile file = openDataFile(dir.file("data"), "logs/game.log", DataFileMode::Append);
    ASSERT_TRUE(file.fd) << file.refusal;
    ASSERT_EQ(::write(file.fd.get(), "line\n", 5), 5);
  }
  EXPECT_EQ(testing::readFile(dir.file("real/logs/game.log")), "line\n");
  EXPECT_EQ(dataEntryRefusal(dir.file("data"), "logs/game.log"), "");
}

// One file goes through the modes in turn, so each block depends on the content the one before it
// left.
TEST(DataFile, RegularFilesAreReadAppendedToAndEmptiedAsAsked) {
  TempDir dir;
  const std::string data = dir.path();
  testing::writeFile(data + "/notes", "old\n");
  {
    const DataFile file = openDataFile(data, "notes", DataFileMode::Read);
    ASSERT_TRUE(file.fd) << file.refusal;
    EXPECT_EQ(readAll(file.fd.get()), "old\n");
    // Read only, and blocking again like any opened file.
    EXPECT_LT(::write(file.fd.get(), "x", 1), 0);
    EXPECT_EQ(::fcntl(file.fd.get(), F_GETFL) & O_NONBLOCK, 0);
  }
  {
    const DataFile file = openDataFile(data, "notes", DataFileMode::Append);
    ASSERT_TRUE(file.fd) << file.refusal;
    ASSERT_EQ(::write(file.fd.get(), "new\n", 4), 4);
  }
  EXPECT_EQ(testing::readFile(data + "/notes"), "old\nnew\n");
  {
    const DataFile file = openDataFile(data, "notes", DataFileMode::Write);
    ASSERT_TRUE(file.fd) << file.refusal;
    // The new text is shorter than the old on purpose: 5 bytes over 8. Without emptying the file
    // first, the result would be "only\new\n".
    ASSERT_EQ(::write(file.fd.get(), "only\n", 5), 5);
  }
  EXPECT_EQ(testing::readFile(data + "/notes"), "only\n");
}

TEST(DataFile, MissingFilesReadAsMissingAndAreMadeForWriting) {
  TempDir dir;
  // Left uncreated, so reading has to cope with a missing data folder as well as a missing file.
  const std::string data = dir.file("data");
  for (const char* path : {"gamesave.save", "pictures/none.picture"}) {
    SCOPED_TRACE(path);
    const DataFile file = openDataFile(data, path, DataFileMode::Read);
    EXPECT_FALSE(file.fd);
    EXPECT_TRUE(file.missing);
    EXPECT_EQ(file.refusal, "");
    EXPECT_FALSE(dataEntryPresent(data, path));
    EXPECT_EQ(dataEntryRefusal(data, path), "");
  }
  // Has to stand before the next loop, which does create the folder.
  EXPECT_FALSE(std::filesystem::exists(data)) << "reading makes nothing";
  for (const auto& [mode, path] : {std::pair{DataFileMode::Append, "logs/a/game.log"},
                                   std::pair{DataFileMode::Write, "quota/usage"}}) {
    SCOPED_TRACE(path);
    // Here the data folder and the folders below it, two levels for the log, must be made on the
    // way.
    const DataFile file = openDataFile(data, path, mode);
    ASSERT_TRUE(file.fd) << file.refusal;
    EXPECT_TRUE(std::filesystem::is_regular_file(data + "/" + path));
  }
}

TEST(DataFile, PathsThatLeaveTheDataFolderAreRefused) {
  TempDir dir;
  const std::string data = dir.file("data");
  // The folder must exist for "logs/." to name a real one. In "logs/../../secret" the first ".."
  // only returns to the data folder; the second one leaves it.
  std::filesystem::create_directories(data + "/logs");
  testing::writeFile(dir.file("secret"), "secret");
  const std::pair<const char*, const char*> cases[] = {
      {"../secret", "climbs out of the data folder"},
      {"logs/../../secret", "climbs out of the data folder"},
      {"/etc/passwd", "is not a path inside the data folder"},
      {"", "names no file"},
      {"logs/.", "is a folder, not a regular file"},
  };
  for (const auto& [path, refusal] : cases) {
    for (const auto& [mode, modeName] : kModes) {
      SCOPED_TRACE(std::string(path) + ", " + modeName);
      const DataFile file = openDataFile(data, path, mode);
      EXPECT_FALSE(file.fd);
      EXPECT_NE(file.refusal.find(refusal), std::string::npos) << file.refusal;
    }
  }
  // Write mode would have emptied this file had one of the climbing paths been followed.
  EXPECT_EQ(testing::readFile(dir.file("secret")), "secret");
}

TEST(DataFile, QuotedPathsStayOnOneLineAndShowWhatIsThere) {
  // Printable text and well-formed UTF-8 stay as they are; quotes and backslashes gain a
  // backslash, newline and tab get short escapes, and other bytes become \x with two uppercase
  // digits, so a carriage return reads \x0D. The path with a NUL is given its length, 8, because a
  // plain literal would be cut at the NUL after 6 characters.
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ana/.local/share/renovo", "\"/home/ana/.local/share/renovo\""},
      {"/d/with space", "\"/d/with space\""},
      {"/d/a\"b\\c", "\"/d/a\\\"b\\\\c\""},
      {"/d/line\nbreak\ttab\r", "\"/d/line\\nbreak\\ttab\\x0D\""},
      {std::string("/d/nul\0x", 8), "\"/d/nul\\x00x\""},
      {"/d/caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x8F\xA0", "\"/d/caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x8F\xA0\""},
      {"/d/\xC2\x85next", "\"/d/\\xC2\\x85next\""},               // NEL, a line break to some viewers
      {"/d/\xFF\xC3(\xE2\x9C", "\"/d/\\xFF\\xC3(\\xE2\\x9C\""},  // not UTF-8, cut short
      {"/d/\xC0\xAF\xED\xA0\x80", "\"/d/\\xC0\\xAF\\xED\\xA0\\x80\""},  // overlong, surrogate
      {"/d/\x7F", "\"/d/\\x7F\""},
  };
  for (const auto& [path, quoted] : cases) {
    // The trace shows the quoted form, as the raw path may hold line breaks or a NUL.
    SCOPED_TRACE(quoted);
    EXPECT_EQ(quotedPath(path), quoted);
  }
}

}  // namespace
}  // namespace renovo::device
