// What a careless or hostile user can hand the executable: broken configuration,
// command lines, scripts and data directories. Each ends with its exit status and one
// line on standard error, never with a crash or a hang.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "app/binary_support.hpp"
#include "device/sqlite_settings_store.hpp"
#include "platform/log.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

const std::string kContent = RENOVO_TEST_DIR "/fixtures/content";

// Joins "ads" with parts - 1 copies of ".k", so dottedKey(3) gives ads.k.k. A count of 1 or less
// gives plain ads.
std::string dottedKey(int parts) {
  std::string key = "ads";
  for (int i = 1; i < parts; ++i) key += ".k";
  return key;
}

// Makes a valid SQLite file whose one table has nothing to do with settings, so a refusal has to
// come from looking at the tables and not from the file format. It returns void because ASSERT_EQ
// leaves the function with a bare return.
void writeForeignDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                             "INSERT INTO notes (body) VALUES ('buy paint')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Every file under `dir` with its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  // Keyed by full path, with a marker in place of bytes for folders, so two snapshots compare
  // equal when the same entries hold the same contents. Modes and times are not recorded.
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(dir))
    files[item.path().string()] = item.is_regular_file() ? slurp(item.path().string()) : "<dir>";
  return files;
}

// Counts matches that do not overlap, since the search resumes after the whole match: "aaaa" holds
// "aa" twice. The part must not be empty, or the position would never advance.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
  return found;
}

// One row of the table below. The arguments are a function and not a list because the paths in
// them depend on a scratch folder that exists only once the test runs.
struct HostileCase {
  const char* name;
  // Prepares the scratch folder and gives the arguments.
  std::function<std::vector<std::string>(const ScratchDir&)> arguments;
  // 0 where the game plays on without saving, 1 where a file, script or store is refused, 2 where
  // the command line itself is wrong.
  int status;
  // The line expected on standard error, once; DIR stands for the scratch folder.
  std::string line;
};

// The fixed options come first and the case's own follow, so a case states just what is special
// about it.
std::vector<std::string> playing(const std::string& dataDir, std::vector<std::string> extra) {
  std::vector<std::string> args{"--headless", "--content", kContent, "--data-dir", dataDir};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// A script that holds only when settings work for the run.
std::vector<std::string> playingScript(const ScratchDir& s, const std::string& dataDir) {
  writeText(s.file("case.play"), "scene 0\nframes 2\nexpect-setting coins absent\n");
  return playing(dataDir, {"--script", s.file("case.play")});
}

// Shared by the cases whose settings store cannot be used. They expect status 0, as the game goes
// on without the store.
const std::string kNotice = "renovo: Settings cannot be saved in DIR/data: playing without saving this time.";

// The rows copy kNotice while the table is being built, so that string has to be defined above it:
// globals of one file are initialised in the order of their definitions. The lambdas run later,
// inside the test.
const std::vector<HostileCase> kCases = {
    {"a dotted key of 40,000 parts",
     [](const ScratchDir& s) {
       writeText(s.file("deep.toml"), "[ads]\n" + dottedKey(40000) + " = 1\n");
       return playing(s.file("data"), {"--frames", "1", "--config", s.file("deep.toml")});
     },
     1, "renovo: Configuration file DIR/deep.toml:2 nests tables, keys or values deeper than 32 levels"},
    {"a table header of 40,000 parts",
     [](const ScratchDir& s) {
       writeText(s.file("deep.toml"), "[" + dottedKey(40000) + "]\n");
       return playing(s.file("data"), {"--frames", "1", "--config", s.file("deep.toml")});
     },
     1, "renovo: Configuration file DIR/deep.toml:1 nests tables, keys or values deeper than 32 levels"},
    {"a frame count past 64 bits",
     [](const ScratchDir& s) { return playing(s.file("data"), {"--frames", "99999999999999999999999"}); }, 2,
     "renovo: --frames wants a whole number from 0 to 1000000000, not \"99999999999999999999999\""},
    {"a frame count in hexadecimal",
     [](const ScratchDir& s) { return playing(s.file("data"), {"--frames", "0x5"}); }, 2,
     "renovo: --frames wants a whole number from 0 to 1000000000, not \"0x5\""},
    {"a frame count past the range",
     [](const ScratchDir& s) { return playing(s.file("data"), {"--frames", "1000000001"}); }, 2,
     "renovo: --frames wants a whole number from 0 to 1000000000, not \"1000000001\""},
    {"a window side past 32 bits",
     [](const ScratchDir& s) { return playing(s.file("data"), {"--window", "99999999999999999999x720"}); }, 2,
     "renovo: --window wants WIDTHxHEIGHT, such as 1280x720, not \"99999999999999999999x720\""},
    {"a folder as the script",
     [](const ScratchDir& s) {
       fs::create_directories(s.file("plays"));
       return playing(s.file("data"), {"--script", s.file("plays")});
     },
     1, "renovo: DIR/plays: is a folder, not a script"},
    {"a script that cannot be read",
     [](const ScratchDir& s) { return playing(s.file("data"), {"--script", "/proc/self/mem"}); }, 1,
     "renovo: /proc/self/mem: the script cannot be read"},
    {"a script without an end",
     [](const ScratchDir& s) { return playing(s.file("data"), {"--script", "/dev/zero"}); }, 1,
     "renovo: /dev/zero: the script is larger than 16777216 bytes"},
    {"a file where the data folder should be",
     [](const ScratchDir& s) {
       // With a regular file at this path no folder can be made there, so the store has nowhere to
       // go.
       writeText(s.file("data"), "not a folder");
       return playingScript(s, s.file("data"));
     },
     0, kNotice},
    {"a corrupt settings store",
     [](const ScratchDir& s) {
       fs::create_directories(s.file("data"));
       // A SQLite file starts with a fixed header text. A page of x bytes lacks it, so the file
       // exists but cannot be read as a database.
       writeText(s.file("data/settings.sqlite"), std::string(4096, 'x'));
       return playingScript(s, s.file("data"));
     },
     0, kNotice},
    {"another program's database as the settings store",
     [](const ScratchDir& s) {
       fs::create_directories(s.file("data"));
       writeForeignDatabase(s.file("data/settings.sqlite"));
       return playingScript(s, s.file("data"));
     },
     0, kNotice},
    {"listing another program's database",
     [](const ScratchDir& s) {
       fs::create_directories(s.file("data"));
       writeForeignDatabase(s.file("data/settings.sqlite"));
       // Same planted file as the case above, but listing has no game to carry on with, so the
       // refusal is an error with status 1 and not a notice.
       return std::vector<std::string>{"settings", "list", "--data-dir", s.file("data")};
     },
     1,
     "renovo: the settings store DIR/data/settings.sqlite cannot be read (it holds another program's tables, not "
     "settings)"},
};

// The search resumes after the inserted path, so a scratch folder whose own name contains DIR is
// not replaced again, which would never end.
std::string withDir(std::string text, const std::string& dir) {
  for (size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at + dir.size()))
    text.replace(at, 3, dir);
  return text;
}

// For each row: prepare the folder, record it, run the game, then compare status, message and
// folder. A fresh ScratchDir per row keeps the files of one case away from the next.
TEST(HostileInput, EndsWithItsStatusAndOneLineAndChangesNothingElse) {
  for (const HostileCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    const std::vector<std::string> args = c.arguments(scratch);
    // Taken after arguments() has planted its files and before the run, so the planted files count
    // as already there and any difference comes from the game.
    const auto before = snapshot(scratch.path());
    const ProgramRun r = runRenovo(args, scratch);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string line = withDir(c.line, scratch.path());
    // The newline is part of the search, so a message that goes on past the expected text does not
    // count.
    EXPECT_EQ(occurrences(r.err, line + "\n"), 1u) << "wanted once: " << line << "\nstandard error:\n" << r.err;
    // Only the output files are new; whatever was there is as it was.
    auto after = snapshot(scratch.path());
    after.erase(scratch.file("stdout.txt"));
    after.erase(scratch.file("stderr.txt"));
    for (const auto& [path, bytes] : before) {
      // The run's captured output is left out on this side as well, because its contents are
      // expected to differ.
      if (path == scratch.file("stdout.txt") || path == scratch.file("stderr.txt")) continue;
      // This has to stop the test when the path is gone, because after[path] on the next line
      // would insert an empty entry and hide the loss.
      ASSERT_TRUE(after.count(path)) << path << " is gone";
      EXPECT_TRUE(after[path] == bytes) << path << " was changed";
    }
    // A game that starts makes its data folder when there is none; nothing else is new.
    const bool dataWasThere = before.count(scratch.file("data")) > 0;
    // The other direction: nothing may have appeared. If the data folder was planted by the case,
    // this covers its contents too, so a refused store must not gain side files.
    for (const auto& [path, bytes] : after) {
      if (!dataWasThere && path.rfind(scratch.file("data"), 0) == 0) continue;
      EXPECT_TRUE(before.count(path)) << path << " was made";
    }
  }
}

// The inspection commands on a store the game is using, has closed, or may not write.
class Inspection : public ::testing::Test {
 protected:
  ScratchDir scratch;
  std::string data() const { return scratch.file("data"); }
  std::string store() const { return data() + "/settings.sqlite"; }
  // The store object ends with this function, so the file is no longer in use here when a test
  // changes its mode or starts the game on it.
  void fillStore() {
    fs::create_directories(data());
    renovo::device::SqliteSettingsStore s(store());
    s.setInt("coins", 120);
    s.setString("player", "Ada");
  }
  // Lets nobody reach the scratch folder, and read the store.
  void openToEveryone() {
    // Reaching a file takes search permission on every folder along its path, so the outer scratch
    // folder has to be opened as well as the data folder.
    for (const std::string& dir : {scratch.path(), data()}) ::chmod(dir.c_str(), 0755);
  }
};

// Reading has to work where writing is denied, once by the file's mode and once by the folder's.
// The folder case matters because SQLite may want to create side files next to a database even for
// a reader.
TEST_F(Inspection, ListAndGetReadAWriteProtectedStoreOrFolderAndChangeNothing) {
  struct Case {
    const char* name;
    mode_t folder, file;
  };
  const Case cases[] = {{"a store of mode 0444 in a folder anyone may write", 0777, 0444},
                        {"a store in a read-only folder", 0555, 0644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new folder and store, so the modes set for the previous one do not
    // carry over.
    fs::remove_all(data());
    fillStore();
    openToEveryone();
    ::chmod(data().c_str(), c.folder);
    ::chmod(store().c_str(), c.file);
    // Covers the data folder and not the whole scratch folder, where the captured output of the
    // runs changes.
    const auto before = snapshot(data());
    // Root passes permission checks whatever the mode says, so the run needs the unprivileged()
    // prefix for the modes to mean anything.
    ProgramRun r = runRenovo({"settings", "list", "--data-dir", data()}, scratch, unprivileged());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"coins\""), std::string::npos) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
    r = runRenovo({"settings", "get", "player", "--data-dir", data()}, scratch, unprivileged());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Ada\n");
    EXPECT_TRUE(snapshot(data()) == before) << "the store or its folder changed";
    ::chmod(data().c_str(), 0755);
  }
}

// The test itself plays the running game by keeping a store open while another process reads the
// same file.
TEST_F(Inspection, ReadsWhatARunningGameHasWrittenAndLeavesItsFilesAlone) {
  fs::create_directories(data());
  renovo::device::SqliteSettingsStore live(store());
  live.setInt("coins", 7);
  // Overwrites the 7, so the answer 8 below shows that the reader sees the latest value.
  live.setInt("coins", 8);
  // SQLite removes the write-ahead log when the last connection closes, so its presence shows that
  // the store is still in use.
  ASSERT_TRUE(fs::exists(store() + "-wal")) << "the game's store is open";
  // Recent writes may still sit in the log. If the inspection moved them into the main file, these
  // bytes would change.
  const std::string mainFile = slurp(store());
  const ProgramRun r = runRenovo({"settings", "get", "coins", "--data-dir", data()}, scratch);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "8\n");
  EXPECT_TRUE(slurp(store()) == mainFile);
  // A lock still held by the inspection would block this write and leave it counted as unsaved.
  live.setInt("coins", 9);
  EXPECT_EQ(live.unsavedCount(), 0u) << "the inspection left no lock behind";
}

}  // namespace
}  // namespace renovo::test
