// The game against its data folder as players and crashes leave it: entries planted
// where the game's files go, a relative --data-dir, temporary files of cut-short saves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/binary_support.hpp"
#include "device/data_file.hpp"
#include "device/device_test_support.hpp"

namespace renovo::test {
namespace {

using device::testing::Planted;

// Into the game scene, past the tutorial, and save.
const char* kSaveScript =
    "scene 1\n"
    "frames 2\n"
    "press Canvas/Tutorial/Start\n"
    "press Canvas/Save\n"
    "frames 2\n";

class DataFolder : public ::testing::Test {
 protected:
  ScratchDir scratch;
  std::string data() const { return scratch.file("data"); }
  ProgramRun play(const std::string& script, const std::string& dataDir, const std::vector<std::string>& prefix = {}) {
    writeText(scratch.file("case.play"), script);
    return runRenovo({"--headless", "--data-dir", dataDir, "--script", scratch.file("case.play")}, scratch, prefix);
  }
};

// Each file the game opens in its data folder, with a FIFO or a link in its place: the
// game neither hangs nor follows the link, says which entry it refused and why, plays on
// and leaves the entry as it was.
TEST_F(DataFolder, AFifoOrALinkAtAnyFileOfTheGameIsRefusedAndThePlayGoesOn) {
  // The notification store opens its file at start only when there is one; its side files
  // are the store's own tests' business.
  const char* entries[] = {"gamesave.save", "settings.sqlite", "settings.sqlite-wal", "settings.sqlite-journal",
                           "notifications.sqlite"};
  for (const char* entry : entries) {
    for (const Planted kind : {Planted::Fifo, Planted::LinkToFile}) {
      SCOPED_TRACE(std::string(entry) + (kind == Planted::Fifo ? " as a FIFO" : " as a link"));
      const std::string path = data() + "/" + entry, outside = scratch.file("outside");
      std::filesystem::remove_all(data());
      std::filesystem::remove(outside);
      std::filesystem::create_directories(data());
      ASSERT_TRUE(device::testing::plant(kind, path, outside));
      const ProgramRun r = play(kSaveScript, data());
      EXPECT_EQ(r.status, 0) << r.err;
      const std::string refusal = device::quotedPath(path) +
                                  (kind == Planted::Fifo ? " is a FIFO, not a regular file" : " is a symbolic link");
      EXPECT_NE(r.out.find(refusal), std::string::npos) << r.out;
      // The load's refusal is the game's one line about it, not a line of the file layer's beside it.
      if (std::string_view(entry) == "gamesave.save") {
        EXPECT_NE(r.out.find("The saved game cannot be loaded: " + refusal), std::string::npos) << r.out;
      }
      EXPECT_TRUE(device::testing::stillPlanted(kind, path, outside));
    }
  }
}

// "--data-dir d" once wrote the save to d/d/gamesave.save: every file now lands in the
// one folder, which the absolute form of the same path finds again.
TEST_F(DataFolder, ARelativeDataFolderIsTheSameFolderAsItsAbsoluteForm) {
  ProgramRun r = play(kSaveScript, "d", {"env", "--chdir=" + scratch.path(), "--"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Game Saved"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(scratch.file("d/gamesave.save")));
  EXPECT_TRUE(std::filesystem::is_regular_file(scratch.file("d/settings.sqlite")));
  EXPECT_FALSE(std::filesystem::exists(scratch.file("d/d")));

  r = play("scene 1\nframes 2\nexpect-log \"Game Loaded\"\nexpect-setting isFirstTimeStrt 1\n", scratch.file("d"));
  EXPECT_EQ(r.status, 0) << r.err << r.out;
}

// A copy of the game that still runs may be saving; one that was killed never finishes.
TEST_F(DataFolder, StartingRemovesTheTemporaryFilesOfSavesCutShortOnly) {
  std::filesystem::create_directories(data() + "/pictures");
  int hold[2];
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t running = ::fork();
  if (running == 0) {
    ::close(hold[1]);
    char byte;
    (void)!::read(hold[0], &byte, 1);
    ::_exit(0);
  }
  ::close(hold[0]);
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);

  const std::string kept = data() + "/.gamesave.save.tmp-" + std::to_string(running) + "-0";
  const std::string stale[] = {data() + "/.gamesave.save.tmp-" + std::to_string(ended) + "-0",
                               data() + "/.gamesave.save.tmp-" + std::to_string(ended) + "-1",
                               data() + "/pictures/.ab.picture.tmp-" + std::to_string(ended) + "-0"};
  writeText(kept, "half a save");
  for (const std::string& path : stale) writeText(path, "half a save");

  const ProgramRun r = play("frames 1\n", data());
  ::close(hold[1]);
  ::waitpid(running, nullptr, 0);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(kept));
  for (const std::string& path : stale) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  EXPECT_NE(r.out.find("Removed 3 temporary files that interrupted saves left in " + device::quotedPath(data())),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace renovo::test
