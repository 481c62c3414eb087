/*
 * Checks how command-line words become AppOptions, without starting the game. The tests go through
 * a small wrapper around parseArguments that gathers the return code, the filled options and both
 * output texts. They cover defaults, every kind of refusal in a table, and the exact forms
 * accepted for folders, frame counts and window sizes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/options.hpp"

namespace renovo::app {
namespace {

struct Parsed {
  // -1 tells the caller to go on with the options; 0 and 2 are exit statuses, for help and for bad
  // arguments.
  int code;
  AppOptions options;
  std::string out, err;
};

// Starts from new options and streams at every call, so nothing set by one parse shows up in the
// next.
Parsed parse(std::vector<std::string> args) {
  Parsed p;
  std::ostringstream out, err;
  p.code = parseArguments(args, p.options, out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

TEST(Arguments, DefaultsAreWindowModeWithTheBuildsContent) {
  const Parsed p = parse({});
  EXPECT_EQ(p.code, -1);
  EXPECT_EQ(p.options.command, AppCommand::Play);
  EXPECT_FALSE(p.options.headless);
  EXPECT_EQ(p.options.windowWidth, 1280);
  EXPECT_EQ(p.options.windowHeight, 720);
  // -1 lies outside the accepted range, so a run without a frame count can be told from --frames
  // 0.
  EXPECT_EQ(p.options.frames, -1);
  EXPECT_EQ(p.options.contentDir, defaultContentDir());
  EXPECT_FALSE(p.options.dataDir.empty()) << "the default data directory is filled in";
}

TEST(Arguments, EveryOptionLands) {
  const Parsed p = parse({"--headless", "--script", "a.play", "--data-dir", "/d", "--config", "c.toml", "--log",
                          "l.txt", "--content", "/c", "--window", "800x600", "--fullscreen", "--screenshot", "s.png",
                          "--frames", "12"});
  ASSERT_EQ(p.code, -1) << p.err;
  const AppOptions& o = p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scriptPath, "a.play");
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.configPath, "c.toml");
  EXPECT_EQ(o.logPath, "l.txt");
  EXPECT_EQ(o.contentDir, "/c");
  EXPECT_EQ(o.windowWidth, 800);
  EXPECT_EQ(o.windowHeight, 600);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.screenshotPath, "s.png");
  EXPECT_EQ(o.frames, 12);
}

// The option belongs to the program and not to the subcommand, so both positions have to reach the
// same field.
TEST(Arguments, SettingsSubcommandsTakeTheDataDirBeforeOrAfter) {
  Parsed p = parse({"--data-dir", "/d", "settings", "list"});
  ASSERT_EQ(p.code, -1) << p.err;
  EXPECT_EQ(p.options.command, AppCommand::SettingsList);
  EXPECT_EQ(p.options.dataDir, "/d");
  p = parse({"settings", "get", "coins", "--data-dir", "/e"});
  ASSERT_EQ(p.code, -1) << p.err;
  EXPECT_EQ(p.options.command, AppCommand::SettingsGet);
  EXPECT_EQ(p.options.settingKey, "coins");
  EXPECT_EQ(p.options.dataDir, "/e");
}

// A relative data folder is taken under the working folder once, at start-up, so that
// every path is built from one absolute folder and a run given the absolute form finds
// the same files. Links are not resolved: the folder may be reached through one.
TEST(Arguments, TheDataFolderIsMadeAbsoluteOnce) {
  const std::string here = std::filesystem::current_path().string();
  // Doubled slashes, single dots and a trailing slash are dropped, but ".." stays: if the folder
  // before it is a link, folding the two away would name a different place.
  const std::pair<std::string, std::string> cases[] = {
      {"d", here + "/d"},
      {"./d/", here + "/d"},
      {"d/./saves", here + "/d/saves"},
      {"../d", here + "/../d"},
      {"/srv/renovo", "/srv/renovo"},
      {"/srv/renovo/", "/srv/renovo"},
      {"/srv//renovo/.", "/srv/renovo"},
  };
  for (const auto& [given, absolute] : cases) {
    // Playing and inspecting must agree on the folder, or the settings command would look at
    // another store than the game's.
    for (const bool inspecting : {false, true}) {
      SCOPED_TRACE(given + (inspecting ? " (settings list)" : ""));
      std::vector<std::string> args{"--data-dir", given};
      if (inspecting) args.insert(args.end(), {"settings", "list"});
      const Parsed p = parse(args);
      ASSERT_EQ(p.code, -1) << p.err;
      EXPECT_EQ(p.options.dataDir, absolute);
    }
  }
  // The folder chosen when none is given must be absolute as well.
  const Parsed fallback = parse({});
  EXPECT_EQ(fallback.options.dataDir.front(), '/') << fallback.options.dataDir;
}

TEST(Arguments, HelpPrintsUsageAndEndsWell) {
  // Help was asked for, so the usage goes to standard output with status 0. After a mistake it
  // goes to standard error, as the table test below checks.
  const Parsed p = parse({"--help"});
  EXPECT_EQ(p.code, 0);
  EXPECT_NE(p.out.find("Usage: renovo"), std::string::npos);
  EXPECT_TRUE(p.err.empty());
}

class BadArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadArguments, ExitTwoWithOneLineAndTheUsage) {
  const Parsed p = parse(GetParam());
  EXPECT_EQ(p.code, 2);
  EXPECT_EQ(p.err.rfind("renovo: ", 0), 0u) << p.err;
  const std::string first = p.err.substr(0, p.err.find('\n'));
  // The prefix "renovo: " is already 8 characters long, so more than 10 requires some text after
  // it.
  EXPECT_GT(first.size(), 10u) << "the first line says what is wrong";
  EXPECT_NE(p.err.find("Usage: renovo"), std::string::npos);
  EXPECT_TRUE(p.out.empty());
}

// Unknown options, missing or malformed values, stray words and incomplete or unknown subcommands.
// "0x600" is here as a window of width 0, not as a hexadecimal number.
INSTANTIATE_TEST_SUITE_P(
    Table, BadArguments,
    ::testing::Values(std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--frames", "many"},
                      std::vector<std::string>{"--frames", "-3"}, std::vector<std::string>{"--frames"},
                      std::vector<std::string>{"--window", "800"}, std::vector<std::string>{"--window", "0x600"},
                      std::vector<std::string>{"--window", "800x600x2"}, std::vector<std::string>{"--window", "axb"},
                      std::vector<std::string>{"stray"}, std::vector<std::string>{"settings"},
                      std::vector<std::string>{"settings", "get"},
                      std::vector<std::string>{"settings", "remove", "k"}));

// CLI11 alone saturates a count past 64 bits and reads "0x5" as 5; a count is decimal
// digits within the documented range or it is refused.
TEST(Arguments, FrameCountsAreDecimalDigitsWithinTheRange) {
  // A leading zero does not mean octal: "017" is 17 and not 15. The last entry is the upper bound
  // itself, which is still accepted.
  const std::vector<std::pair<std::string, std::int64_t>> good = {
      {"0", 0}, {"7", 7}, {"017", 17}, {"1000000000", kMaxFrames}};
  for (const auto& [text, frames] : good) {
    const Parsed p = parse({"--frames", text});
    ASSERT_EQ(p.code, -1) << text << ": " << p.err;
    EXPECT_EQ(p.options.frames, frames) << text;
  }
  // 9223372036854775808 is one more than a signed 64-bit integer holds, and 1000000001 is one past
  // the range. Several others are forms that some number parsers accept, such as a sign, a space,
  // an exponent or digit separators.
  for (const std::string bad : {"99999999999999999999999", "9223372036854775808", "1000000001", "0x5", "0b101",
                                "0o7", "+5", " 5", "5 ", "1e3", "5.0", "1_000", "1'000", "-0", "\xd9\xa5"}) {
    // The value is joined with an equals sign, so that one starting with a minus sign is taken as
    // the value and not as another option.
    const Parsed p = parse({"--frames=" + bad});
    EXPECT_EQ(p.code, 2) << bad;
    EXPECT_EQ(p.err.substr(0, p.err.find('\n')),
              "renovo: --frames wants a whole number from 0 to 1000000000, not \"" + bad + "\"");
  }
}

TEST(WindowSize, ReadsWidthByHeight) {
  int w = 0, h = 0;
  EXPECT_TRUE(parseWindowSize("1920x1080", w, h));
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  // 99999x10 and 16385x10 are well formed and refused for their size alone. Most of the others
  // break the form: a missing side, a capital X, a sign, a space, or a side that is not plain
  // decimal digits.
  for (const char* bad : {"", "x", "1920x", "x1080", "1920X1080", "-1x5", "1920x1080 ", "99999x10", "16385x10",
                          "99999999999999999999x10", "10x99999999999999999999", "0x10x20", "+800x600", " 800x600",
                          "800x 600", "8e2x600", "800.0x600"})
    EXPECT_FALSE(parseWindowSize(bad, w, h)) << bad;
}

}  // namespace
}  // namespace renovo::app
