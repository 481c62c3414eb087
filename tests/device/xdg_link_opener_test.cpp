/*
 * Exercises the link opener against a shell script in place of the desktop's handler. The opener
 * starts the script as a separate process, the script leaves one file per run in a temporary
 * directory, and the tests poll that directory to see which arguments arrived. Refusals and start
 * failures are read from the captured log, and zombies are counted from /proc.
 */
#include "device/xdg_link_opener.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::QuietLog;
using testing::TempDir;

// Stands in for xdg-open: each run writes its argument count and arguments to a
// file of its own (renamed into place, so a file that exists is complete).
class RecordingHandler {
 public:
  RecordingHandler() : program_(dir_.file("fake-xdg-open")), calls_(dir_.file("calls")) {
    std::filesystem::create_directory(calls_);
    // The file is named after the script's process id ($$), so runs at the same time don't share
    // one. A run with the single argument X leaves "1\nX\n": the count, then one argument per
    // line.
    testing::writeFile(program_,
                       "#!/bin/sh\n"
                       "out=\"" + calls_ + "/$$\"\n"
                       "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                       "mv \"$out.tmp\" \"$out\"\n");
    ::chmod(program_.c_str(), 0755);
  }
  const std::string& program() const { return program_; }
  const TempDir& dir() const { return dir_; }

  std::vector<std::string> finishedCalls() const {
    std::vector<std::string> calls;
    for (const std::string& name : testing::listDirectory(calls_)) {
      if (name.find(".tmp") == std::string::npos) calls.push_back(testing::readFile(calls_ + "/" + name));
    }
    return calls;
  }
  bool waitForCalls(size_t count) const {
    // Returns as soon as count is reached, so a surplus call doesn't show here; compare
    // finishedCalls for that.
    return testing::waitFor([&] { return finishedCalls().size() >= count; });
  }

 private:
  // Must stay the first member: both paths below are built from it, and members initialise in
  // declaration order.
  TempDir dir_;
  std::string program_;
  std::string calls_;
};

// Children of this process that have exited but were never waited for.
int zombieChildren() {
  int zombies = 0;
  for (const auto& item : std::filesystem::directory_iterator("/proc")) {
    const std::string stat = testing::readFile(item.path().string() + "/stat");
    // The process name sits in parentheses and may itself hold spaces or a ')', so parsing starts
    // from the last one. In "123 (sh) Z 45" the text two past it is "Z 45": state, then parent id.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 4 > stat.size()) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat.c_str() + nameEnd + 2, "%c %d", &state, &parent) == 2 && state == 'Z' &&
        parent == ::getpid()) {
      ++zombies;
    }
  }
  return zombies;
}

TEST(XdgLinkOpener, RefusesAnythingButWebAndStoreAddressesAndStartsNothing) {
  QuietLog quiet;
  RecordingHandler handler;
  XdgLinkOpener opener(handler.program());
  // Each address is paired with the form the log shows, where control characters are dropped but
  // the rest stays as given. The explicit length 22 keeps the embedded NUL: 20 characters of
  // address, the NUL and the x.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"", ""},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"JavaScript://example.com/%0Aalert(1)", "JavaScript://example.com/%0Aalert(1)"},
      {"file:///etc/passwd", "file:///etc/passwd"},
      {"-x", "-x"},
      {"--help", "--help"},
      {"ftp://example.com/file", "ftp://example.com/file"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"example.com", "example.com"},
      {"http:", "http:"},
      {"http:example.com", "http:example.com"},
      {"https:///path-without-host", "https:///path-without-host"},
      {"https://user@:8080/", "https://user@:8080/"},
      {"http s://example.com", "http s://example.com"},
      {" https://example.com", " https://example.com"},
      {"https://example.com/a b", "https://example.com/a b"},
      {"https://example.com/\n--version", "https://example.com/--version"},
      {"https://example.com/\x1b[31m", "https://example.com/[31m"},
      {std::string("https://example.com/\0x", 22), "https://example.com/x"},
      {"https://example.com/\x7f", "https://example.com/"},
      {"1http://example.com", "1http://example.com"},
      {"market:", "market:"},
  };
  for (const auto& [address, shown] : refused) {
    SCOPED_TRACE(shown);
    Log::clearCapture();
    EXPECT_FALSE(opener.open(address));
    EXPECT_EQ(Log::captured(), std::vector<std::string>{"Refused to open address: " + shown});
  }

  // The handler runs for an allowed address; had any refused one started it, there
  // would be more than one call once this one is done.
  ASSERT_TRUE(opener.open("https://example.com/after"));
  ASSERT_TRUE(handler.waitForCalls(1));
  // Leaves a wrongly started handler a little time to finish writing before the exact comparison.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(handler.finishedCalls(), std::vector<std::string>{"1\nhttps://example.com/after\n"});
}

TEST(XdgLinkOpener, StartsTheHandlerWithTheAddressAsItsOnlyArgument) {
  QuietLog quiet;
  RecordingHandler handler;
  XdgLinkOpener opener(handler.program());
  // Would be created if a shell expanded the last address below; ${IFS} stands for the blank that
  // the opener would refuse.
  const std::string marker = handler.dir().file("shell-ran");
  const std::vector<std::string> allowed = {
      "http://example.com",
      "HTTPS://Example.COM/path?q=1#top",
      "HtTp://[::1]:8080/",
      "market://details?id=com.example.renovo",
      "MARKET://search?q=renovo",
      "https://example.com/?a=$(touch${IFS}" + marker + ")&b=`touch${IFS}" + marker + "`;'\"|>" + marker,
  };
  // Handlers run side by side and finish in no fixed order, so the calls are compared as a set.
  std::set<std::string> expected;
  for (const std::string& address : allowed) {
    EXPECT_TRUE(opener.open(address)) << address;
    expected.insert("1\n" + address + "\n");
  }
  ASSERT_TRUE(handler.waitForCalls(allowed.size()));
  const auto calls = handler.finishedCalls();
  EXPECT_EQ(std::set<std::string>(calls.begin(), calls.end()), expected);
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the address went through a shell";
  EXPECT_TRUE(Log::captured().empty());
}

TEST(XdgLinkOpener, AHandlerThatCannotStartIsLoggedAndReported) {
  QuietLog quiet;
  TempDir dir;
  XdgLinkOpener opener(dir.file("no-such-program"));
  // The failed start has to be known by the time open returns, not just found later when reaping.
  EXPECT_FALSE(opener.open("https://example.com"));
  EXPECT_EQ(Log::captured().size(), 1u);
}

TEST(XdgLinkOpener, FinishedHandlersAreReapedAndLeaveNoZombies) {
  QuietLog quiet;
  RecordingHandler handler;
  XdgLinkOpener opener(handler.program());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(opener.open("https://example.com/" + std::to_string(i)));
  ASSERT_TRUE(handler.waitForCalls(3));
  // Polled, because a handler's file appears just before its process exits; one reaping pass could
  // come too early.
  EXPECT_TRUE(testing::waitFor([&] {
    opener.reapFinished();
    return zombieChildren() == 0;
  })) << zombieChildren() << " zombies";
}

}  // namespace
}  // namespace renovo::device
