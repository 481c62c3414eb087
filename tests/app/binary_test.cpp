/*
 * Checks the executable from outside, by exit status, the exact text on both output streams and
 * the files it leaves. Runs go through runRenovo, which blocks until the process ends; only the
 * SIGTERM case holds a Program itself, to signal it while it runs. The tests share no state, since
 * each has its own scratch directory. A run that succeeds exits 0, one that fails exits 1, and
 * unusable arguments exit 2.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/binary_support.hpp"
#include "device/sqlite_settings_store.hpp"
#include "platform/log.hpp"

namespace renovo::test {
namespace {

// Fixture content, not the game's. The object names, positions and tags expected in the scripts
// below come from it.
const std::string kContent = RENOVO_TEST_DIR "/fixtures/content";

class Binary : public ::testing::Test {
 protected:
  ScratchDir scratch;
  // Only names the folder. It is not created here, which the empty data directory test relies on.
  std::string data() const { return scratch.file("data"); }
  // Passes no --log, so the game's log lines arrive on standard output unless `extra` sends them
  // elsewhere.
  ProgramRun play(const std::string& script, std::vector<std::string> extra = {}) {
    writeText(scratch.file("case.play"), script);
    std::vector<std::string> args{"--headless", "--content", kContent, "--data-dir", data(),
                                  "--script",   scratch.file("case.play")};
    args.insert(args.end(), extra.begin(), extra.end());
    return runRenovo(args, scratch);
  }
  // Writes the settings through the store class itself, in the test process. The store goes out of
  // scope on return, before the program opens the same file.
  void storeSettings() {
    std::filesystem::create_directories(data());
    device::SqliteSettingsStore store(data() + "/settings.sqlite");
    store.setInt("coins", 120);
    // The quotes in the value tell the two outputs apart: `list` has to escape them for JSON,
    // `get` prints them as they are.
    store.setString("player", "Ana \"Lee\"");
    store.setInt("firstRun", 0);
  }
};

TEST_F(Binary, SettingsListPrintsEveryKeyWithTypeAndValue) {
  storeSettings();
  const ProgramRun r = runRenovo({"settings", "list", "--data-dir", data()}, scratch);
  ASSERT_EQ(r.status, 0) << r.err;
  // Comparing parsed JSON ignores spacing and the order of keys within an object, but not the
  // order of the list. The settings were stored as coins, player, firstRun and must come back
  // sorted by key.
  EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(R"([
    {"key": "coins", "type": "int", "value": 120},
    {"key": "firstRun", "type": "int", "value": 0},
    {"key": "player", "type": "string", "value": "Ana \"Lee\""}])"));
  EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST_F(Binary, SettingsListOfAnEmptyDataDirIsEmptyAndMakesNothing) {
  const ProgramRun r = runRenovo({"--data-dir", data(), "settings", "list"}, scratch);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "[]\n");
  // Reading must not leave an empty data folder or database behind.
  EXPECT_FALSE(std::filesystem::exists(data()));
}

TEST_F(Binary, SettingsGetPrintsOneValueOrSaysItIsAbsent) {
  storeSettings();
  ProgramRun r = runRenovo({"settings", "get", "coins", "--data-dir", data()}, scratch);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "120\n");
  r = runRenovo({"settings", "get", "player", "--data-dir", data()}, scratch);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Ana \"Lee\"\n");
  r = runRenovo({"settings", "get", "level", "--data-dir", data()}, scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(r.err, "renovo: no setting \"level\" in " + data() + "/settings.sqlite\n");
}

TEST_F(Binary, ACorruptSettingsFileIsReportedNotPrinted) {
  std::filesystem::create_directories(data());
  // Big enough to be a database page, but without the header that an SQLite file starts with.
  writeText(data() + "/settings.sqlite", std::string(4096, 'x'));
  const ProgramRun r = runRenovo({"settings", "list", "--data-dir", data()}, scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
}

TEST_F(Binary, BadArgumentsExitTwoWithUsage) {
  const ProgramRun r = runRenovo({"--headless", "--frames", "soon"}, scratch);
  EXPECT_EQ(r.status, 2);
  // rfind with position 0 can match only at the start, so this is a "starts with" test.
  EXPECT_EQ(r.err.rfind("renovo: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("Usage: renovo"), std::string::npos);
}

TEST_F(Binary, AScriptThatHoldsExitsZero) {
  // The summary counts five commands, one for each script line, and the three frames come from
  // `frames 3` alone.
  const ProgramRun r = play("scene 0\nframes 3\nexpect Room/Lamp position 10 2 -1\nlog \"all good\"\nexpect-setting x absent\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "all good\n") << "the game's log goes to standard output";
  EXPECT_EQ(r.err, "renovo: " + scratch.file("case.play") + " held (5 commands, 3 frames)\n");
}

TEST_F(Binary, AFailingScriptExitsOneNamingTheLineAndWhatItFound) {
  const ProgramRun r = play("scene 0\n\nexpect Door tag Entrance\nlog unreachable\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "renovo: " + scratch.file("case.play") + ":3: expect Door tag Entrance: found Exit, expected Entrance\n");
  EXPECT_EQ(r.out.find("unreachable"), std::string::npos);
}

TEST_F(Binary, HeadlessRunsCountedFramesAndStopsCleanlyOnSigterm) {
  ProgramRun r = runRenovo({"--headless", "--frames", "3", "--content", kContent, "--data-dir", data()}, scratch);
  EXPECT_EQ(r.status, 0) << r.err;

  const std::string logFile = scratch.file("game.log");
  // With neither --frames nor --script the program runs until it is told to stop. If an assertion
  // ends the test early, the Program destructor kills it.
  Program forever({"--headless", "--content", kContent, "--data-dir", data(), "--log", logFile}, scratch);
  // The signal must wait until the program reports that it is running. Sent during start-up it
  // could end the process by default action, giving 128 + 15 = 143 instead of 0.
  ASSERT_TRUE(eventually([&] { return slurp(logFile).find("Running headless") != std::string::npos; }));
  forever.signal(SIGTERM);
  r = forever.wait();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(slurp(logFile).find("Stopped after "), std::string::npos) << slurp(logFile);
}

TEST_F(Binary, TheConfigurationsSecretNeverReachesTheLog) {
  const std::string secret = "sk-live-7f3a9c1e5b";
  // The secret appears under a known table and under an unknown one, so a message about the
  // unknown entry must not repeat its value either.
  writeText(scratch.file("deploy.toml"), "[ads]\nsdk_key = \"" + secret +
                                             "\"\nbanner_unit = \"00000000000000b1\"\n[bogus]\nsdk_key = \"" + secret + "\"\n");
  const std::string logFile = scratch.file("game.log");
  const ProgramRun r = play("scene 0\nframes 1\n", {"--config", scratch.file("deploy.toml"), "--log", logFile});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string logged = slurp(logFile);
  // The banner id is allowed in the log. Finding it proves that the file was read, without which
  // the search for the secret would mean nothing.
  EXPECT_NE(logged.find("00000000000000b1"), std::string::npos) << "the configuration was read: " << logged;
  for (const std::string* text : {&r.out, &r.err, &logged}) EXPECT_EQ(text->find(secret), std::string::npos) << *text;

  // The closing quote is missing, so the syntax error lies on the line with the secret. An error
  // message that quoted its source line would give it away.
  writeText(scratch.file("broken.toml"), "[ads]\nsdk_key = \"" + secret + "\n");
  const ProgramRun broken = play("frames 1\n", {"--config", scratch.file("broken.toml")});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.err.rfind("renovo: ", 0), 0u) << broken.err;
  EXPECT_EQ(broken.err.find(secret), std::string::npos) << broken.err;
  EXPECT_EQ(broken.out.find(secret), std::string::npos) << broken.out;
}

TEST_F(Binary, MissingContentOrScriptIsOneLineNotACrash) {
  ProgramRun r = runRenovo({"--headless", "--frames", "1", "--content", scratch.file("nowhere"), "--data-dir", data()},
                    scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "renovo: no usable content: " + scratch.file("nowhere") + "/build.json: cannot be opened\n");
  r = runRenovo({"--headless", "--content", kContent, "--data-dir", data(), "--script", scratch.file("none.play")},
                scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "renovo: " + scratch.file("none.play") + ": the script cannot be opened\n");
}

}  // namespace
}  // namespace renovo::test
