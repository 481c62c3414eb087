#include "device/atomic_replace.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "device/local_files.hpp"
#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::QuietLog;
using testing::TempDir;

// A process that runs until the test lets it go, and one that has ended.
class LiveProcess {
 public:
  LiveProcess() {
    if (::pipe(hold_) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(hold_[1]);
      char byte;
      (void)!::read(hold_[0], &byte, 1);
      ::_exit(0);
    }
    ::close(hold_[0]);
  }
  ~LiveProcess() {
    ::close(hold_[1]);
    ::waitpid(pid_, nullptr, 0);
  }
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;
  pid_t pid() const { return pid_; }

 private:
  int hold_[2] = {-1, -1};
  pid_t pid_ = -1;
};

pid_t endedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

std::string temporaryOf(const std::string& name, pid_t pid, int count = 0) {
  return "." + name + ".tmp-" + std::to_string(pid) + "-" + std::to_string(count);
}

TEST(ReplaceTemporaries, OnlyTheNamesAReplaceMakesNameAProcess) {
  const std::pair<const char*, int> cases[] = {
      {".gamesave.save.tmp-4123-0", 4123},
      {".0123abcd.picture.tmp-77-15", 77},
      {".a.tmp-1-2", 1},
      {".x.tmp-5.tmp-6-7", 6},
      {"gamesave.save.tmp-4123-0", 0},  // no leading dot
      {".tmp-4123-0", 0},               // no name
      {".gamesave.save.tmp--0", 0},
      {".gamesave.save.tmp-4123-", 0},
      {".gamesave.save.tmp-4123", 0},
      {".gamesave.save.tmp-4123-0a", 0},
      {".gamesave.save.tmp-+12-0", 0},
      {".gamesave.save.tmp-0-0", 0},  // 0 would ask about the whole process group
      {".gamesave.save.tmp-99999999999-0", 0},
      {".gamesave.save", 0},
  };
  for (const auto& [name, pid] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(replacingProcess(name), pid);
  }
}

// Another copy of the game may be saving (its process runs): its temporary file stays.
// One whose process has ended, or that bears this process's id, is left over and goes,
// in the data folder and the folders inside it; nothing else is touched.
TEST(ReplaceTemporaries, StaleOnesGoAndThoseOfARunningProcessStay) {
  QuietLog quiet;
  TempDir dir;
  const std::string data = dir.file("data");
  std::filesystem::create_directories(data + "/pictures");
  LiveProcess live;
  const pid_t ended = endedProcess();
  const std::string kept[] = {
      temporaryOf("gamesave.save", live.pid()),
      "gamesave.save",
      ".gamesave.save.tmp-notes",
      "pictures/" + temporaryOf("ab.picture", live.pid(), 3),
  };
  const std::string removed[] = {
      temporaryOf("gamesave.save", ended),
      temporaryOf("gamesave.save", ended, 9),
      temporaryOf("gamesave.save", ::getpid()),
      "pictures/" + temporaryOf("ab.picture", ended),
  };
  for (const std::string& name : kept) testing::writeFile(data + "/" + name, "x");
  for (const std::string& name : removed) testing::writeFile(data + "/" + name, "x");
  // Named like one but not a file: not the replace's to remove.
  std::filesystem::create_directory(data + "/" + temporaryOf("folder", ended));
  ASSERT_EQ(::symlink("gamesave.save", (data + "/" + temporaryOf("link", ended)).c_str()), 0);

  EXPECT_EQ(removeStaleReplaceFiles(data), std::size(removed));
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(data + "/" + name)) << name;
  for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(data + "/" + name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(data + "/" + temporaryOf("folder", ended)));
  EXPECT_TRUE(std::filesystem::is_symlink(data + "/" + temporaryOf("link", ended)));
  EXPECT_EQ(removeStaleReplaceFiles(data), 0u);
  EXPECT_EQ(removeStaleReplaceFiles(dir.file("missing")), 0u);
}

// The real thing: a writer killed in the middle of its replaces leaves its temporary
// file, which the clean-up recognises and removes, keeping the file it was replacing.
TEST(ReplaceTemporaries, WhatAKilledWriterLeavesIsCleanedUp) {
  QuietLog quiet;
  TempDir dir;
  const std::string content(4 << 20, 'a');
  LocalFiles files(dir.path());
  ASSERT_TRUE(files.replace("world.bin", content));
  bool leftOne = false;
  for (int round = 0; round < 20 && !leftOne; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      LocalFiles writer(dir.path());
      for (unsigned i = 0;; ++i) {
        if (i == 1) (void)!::write(ready[1], "x", 1);
        writer.replace("world.bin", content);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    leftOne = testing::listDirectory(dir.path()).size() > 1;
  }
  ASSERT_TRUE(leftOne) << "no kill in 20 landed while a temporary file existed";
  EXPECT_GE(removeStaleReplaceFiles(dir.path()), 1u);
  EXPECT_EQ(testing::listDirectory(dir.path()), (std::set<std::string>{"world.bin"}));
  EXPECT_TRUE(testing::readFile(dir.file("world.bin")) == content);
}

}  // namespace
}  // namespace renovo::device
