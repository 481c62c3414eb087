/*
 * Checks the settings store against real SQLite files in temporary folders: what it keeps across
 * reopening and sudden death, and how it behaves when the file is unusable, locked or opened for
 * reading only. Most tests write through one store, close it and read the file through another, so
 * the answer comes from disk. Tests of trouble first plant a bad file or hold the lock from a
 * second process, then compare the store's answers, its log lines and the bytes on disk. The
 * common rule is that settings go on working in memory for the run when the file cannot take them,
 * and that the log says so.
 */
#include "device/sqlite_settings_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <variant>

#include "device/data_file.hpp"
#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::Planted;
using testing::QuietLog;
using testing::TempDir;
using Value = std::variant<int, std::string>;

// Keeps the order the store gave, so comparing the result checks the sorting too.
std::vector<std::string> keysOf(const std::vector<SettingEntry>& entries) {
  std::vector<std::string> keys;
  for (const SettingEntry& item : entries) keys.push_back(item.key);
  return keys;
}

TEST(SqliteSettingsStore, ValuesSurviveReopeningAndAbsentKeysGiveTheFallback) {
  QuietLog quiet;
  TempDir dir;
  // The awkward values are the ends of the int range, zero and the empty string, which must not
  // pass for absent, a NUL inside a string of length 3, and a string of 200000 bytes.
  const std::vector<std::pair<std::string, Value>> cases = {
      {"balance", 1250},
      {"lowest", INT_MIN},
      {"highest", INT_MAX},
      {"zero", 0},
      {"profile.name", std::string("Ada")},
      {"empty", std::string()},
      {"unicode", std::string("h\xc3\xa9llo \xe2\x9c\x93")},
      {"embedded nul", std::string("a\0b", 3)},
      {"large", std::string(200000, 'x')},
  };
  {
    // This store closes at the end of the block, so the checks below read what reached the file.
    SqliteSettingsStore store(dir.file("settings.sqlite"));
    ASSERT_TRUE(store.persistent());
    for (const auto& [key, value] : cases) {
      if (const int* number = std::get_if<int>(&value)) {
        store.setInt(key, *number);
      } else {
        store.setString(key, std::get<std::string>(value));
      }
    }
  }
  SqliteSettingsStore store(dir.file("settings.sqlite"));
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(store.hasKey(key));
    if (const int* number = std::get_if<int>(&value)) {
      // Neither fallback, here or for strings, occurs among the stored values, so a lost setting
      // cannot pass by accident.
      EXPECT_EQ(store.getInt(key, -7), *number);
      EXPECT_EQ(store.entry(key)->type, SettingEntry::Type::Int);
    } else {
      EXPECT_EQ(store.getString(key, "fallback"), std::get<std::string>(value));
      EXPECT_EQ(store.entry(key)->type, SettingEntry::Type::String);
    }
  }
  EXPECT_FALSE(store.hasKey("missing"));
  EXPECT_FALSE(store.entry("missing").has_value());
  EXPECT_EQ(store.getInt("missing", 42), 42);
  // With no fallback given, an absent int reads as 0.
  EXPECT_EQ(store.getInt("missing"), 0);
  EXPECT_EQ(store.getString("missing", "none"), "none");
  EXPECT_TRUE(Log::captured().empty());
}

TEST(SqliteSettingsStore, WritingTheOtherTypeReplacesTheValue) {
  QuietLog quiet;
  TempDir dir;
  SqliteSettingsStore store(dir.file("settings.sqlite"));

  store.setString("flag", "yes");
  store.setInt("flag", 5);
  EXPECT_EQ(store.getInt("flag", -1), 5);
  // Reading a setting as the other type gives the fallback, just as for an absent key.
  EXPECT_EQ(store.getString("flag", "fallback"), "fallback");
  EXPECT_EQ(store.entry("flag")->type, SettingEntry::Type::Int);

  store.setString("flag", "12");
  EXPECT_EQ(store.getString("flag"), "12");
  // The text "12" is not converted to a number.
  EXPECT_EQ(store.getInt("flag", -1), -1);
  EXPECT_EQ(store.entry("flag")->type, SettingEntry::Type::String);
  // Changing the type twice still leaves one entry for the key.
  EXPECT_EQ(store.entries().size(), 1u);
}

TEST(SqliteSettingsStore, KeysWithQuotesAndSemicolonsArePlainKeys) {
  QuietLog quiet;
  TempDir dir;
  SqliteSettingsStore store(dir.file("settings.sqlite"));
  const std::vector<std::string> keys = {
      "plain", "it's", "say \"hi\"", "a'; DROP TABLE settings; --", "x' OR '1'='1", "%", "_", "?1", "k;",
  };
  // Values start at 100 and differ per key, so a mix-up between two keys would show.
  for (size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int>(i) + 100);

  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.getInt(keys[i], -1), static_cast<int>(i) + 100) << keys[i];
  // If key text could act as SQL, a stored key such as the one with OR in it might answer for a
  // name that was not written.
  EXPECT_FALSE(store.hasKey("anything"));
  store.deleteKey("x' OR '1'='1");
  EXPECT_FALSE(store.hasKey("x' OR '1'='1"));
  // Nine keys went in and eight remain. Had the deleted key been read as a condition that is true
  // for each row, the table would now be empty.
  EXPECT_EQ(store.entries().size(), keys.size() - 1);
}

TEST(SqliteSettingsStore, EntriesAreOrderedByKeyAndDeletedKeysAreGone) {
  QuietLog quiet;
  TempDir dir;
  SqliteSettingsStore store(dir.file("settings.sqlite"));
  // Written out of order on purpose; a shorter key sorts before a longer one that begins with it,
  // so "a" comes before "aa".
  store.setInt("m", 1);
  store.setString("b", "two");
  store.setInt("z", 3);
  store.setInt("a", 4);
  store.setString("aa", "five");
  store.deleteKey("z");
  // Deleting a key that does not exist has no effect.
  store.deleteKey("never there");

  const auto entries = store.entries();
  EXPECT_EQ(keysOf(entries), (std::vector<std::string>{"a", "aa", "b", "m"}));
  EXPECT_EQ(entries[1].type, SettingEntry::Type::String);
  EXPECT_EQ(entries[1].stringValue, "five");
  EXPECT_EQ(entries[3].intValue, 1);
  EXPECT_FALSE(store.hasKey("z"));
}

TEST(SqliteSettingsStore, AWriteSurvivesTheProcessBeingKilledRightAfter) {
  TempDir dir;
  const std::string path = dir.file("settings.sqlite");
  // The fork comes before this test opens a store, because an SQLite connection must not be
  // carried into a child process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QuietLog quiet;
    // SIGKILL cannot be caught, so this store's destructor does not run. Whatever the parent finds
    // later was saved by the individual writes and not by an orderly close.
    SqliteSettingsStore store(path);
    for (int i = 0; i < 20; ++i) store.setInt("coins." + std::to_string(i), i * 10);
    store.setString("name", "Ada");
    ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Makes sure the child died by the signal; an ordinary exit would mean the test had not tried
  // what it claims to.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  QuietLog quiet;
  SqliteSettingsStore store(path);
  ASSERT_TRUE(store.persistent());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(store.getInt("coins." + std::to_string(i), -1), i * 10);
  EXPECT_EQ(store.getString("name"), "Ada");
}

// A database of some other program, in the rollback-journal mode SQLite starts with.
void writeForeignDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The table has a name the settings store does not use, which marks the file as a valid database
  // belonging to something else.
  EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                             "INSERT INTO notes (body) VALUES ('buy paint'), ('call Ada')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Every way the file can be unusable: one log line, no crash, settings work for
// the run, and whatever was on disk is still there unchanged.
TEST(SqliteSettingsStore, AnUnusableFileIsLoggedOnceLeftAloneAndReplacedByMemory) {
  const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> cases = {
      {"not a database", [](const std::string& path) { testing::writeFile(path, std::string(5000, 'G')); }},
      {"damaged pages",
       [](const std::string& path) {
         {
           QuietLog quiet;
           SqliteSettingsStore original(path);
           // 300 values of 100 bytes make at least 30000 bytes, enough to spread over several
           // pages.
           for (int i = 0; i < 300; ++i) original.setString("key" + std::to_string(i), std::string(100, 'v'));
         }
         std::string bytes = testing::readFile(path);
         ASSERT_GT(bytes.size(), 8192u);
         // SQLite's file header is the first 100 bytes. Leaving it whole keeps the file
         // recognisable as a database, while the rest of the first 4096 bytes is ruined, so the
         // trouble lies in the content and not in the signature.
         for (size_t i = 100; i < 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         testing::writeFile(path, bytes);
       }},
      {"a directory in its place", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"another program's tables", [](const std::string& path) { writeForeignDatabase(path); }},
  };
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    damage(path);
    // A directory has no bytes to compare, so for that case the test checks just that the path
    // still exists.
    const bool isFile = std::filesystem::is_regular_file(path);
    const std::string before = isFile ? testing::readFile(path) : "";

    // Capturing starts after the damage is done, so the line counted below comes from the store
    // under test.
    QuietLog quiet;
    {
      SqliteSettingsStore store(path);
      EXPECT_FALSE(store.persistent());
      store.setInt("balance", 77);
      store.setString("name", "Ada");
      EXPECT_EQ(store.getInt("balance"), 77);
      EXPECT_EQ(store.getString("name"), "Ada");
      EXPECT_EQ(keysOf(store.entries()), (std::vector<std::string>{"balance", "name"}));
    }
    const auto lines = Log::captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];

    ASSERT_TRUE(std::filesystem::exists(path));
    if (isFile) {
      EXPECT_TRUE(testing::readFile(path) == before) << "the broken file was changed";
    }
  }
}

// Inspection reads a store as it lies and leaves no trace, not even -wal or -shm files.
TEST(SqliteSettingsStore, ReadOnlyItReadsWithoutChangingOrAddingAnyFile) {
  SqliteStoreOptions readOnly;
  readOnly.readOnly = true;
  const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> stores = {
      {"a store the game closed",
       [](const std::string& path) {
         SqliteSettingsStore store(path);
         store.setInt("coins", 12);
         store.setString("name", "Ada");
       }},
      {"an empty file", [](const std::string& path) { testing::writeFile(path, ""); }},
      {"another program's tables", [](const std::string& path) { writeForeignDatabase(path); }},
      {"not a database", [](const std::string& path) { testing::writeFile(path, std::string(3000, 'G')); }},
  };
  for (const auto& [name, make] : stores) {
    SCOPED_TRACE(name);
    QuietLog quiet;
    TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    make(path);
    // Taken before the store opens, so a side file created by the inspection would make the two
    // listings differ.
    const auto files = testing::listDirectory(dir.path());
    const std::string before = testing::readFile(path);
    // Drops what the preparation may have logged.
    Log::clearCapture();
    {
      SqliteSettingsStore store(path, readOnly);
      if (name == "a store the game closed") {
        ASSERT_TRUE(store.persistent()) << store.problem();
        EXPECT_EQ(store.getInt("coins"), 12);
        EXPECT_EQ(keysOf(store.entries()), (std::vector<std::string>{"coins", "name"}));
      } else if (name == "an empty file") {
        // A file of zero bytes counts as a store with no settings in it, not as a broken one.
        ASSERT_TRUE(store.persistent()) << store.problem();
        EXPECT_TRUE(store.entries().empty());
      } else {
        EXPECT_FALSE(store.persistent());
        // A read-only store leaves the reason in problem() and logs nothing about it, which is why
        // one line, for the refused write, is expected at the end in each case.
        EXPECT_FALSE(store.problem().empty());
        EXPECT_TRUE(store.entries().empty());
      }
      // A write to an inspected store is refused and kept in memory alone.
      store.setInt("coins", 99);
      EXPECT_EQ(store.getInt("coins"), 99);
    }
    EXPECT_EQ(testing::listDirectory(dir.path()), files);
    EXPECT_TRUE(testing::readFile(path) == before) << "the file was changed";
    const auto lines = Log::captured();
    ASSERT_EQ(lines.size(), 1u) << "only the refused write is logged: " << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("reading only"), std::string::npos) << lines[0];
  }
}

// Another process holding the write lock, until told to let go.
class LockHolder {
 public:
  // Starts a child that takes the lock, and returns once the child has reported. One pipe carries
  // that report to the parent, the other carries the order to let go. The settings table must
  // already exist, since the child inserts into it, so a store has to have opened the path first.
  explicit LockHolder(const std::string& path) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // The child is a copy of the test process and leaves through _exit, so it does not run the
    // test's destructors or carry on with other tests.
    if (pid_ == 0) {
      sqlite3* db = nullptr;
      char signal = 'x';
      // BEGIN IMMEDIATE asks for the write lock at once instead of at the first write. If either
      // step fails the child still answers, with 'x', so the parent is not left waiting and
      // locked() is false.
      if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
          sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO settings VALUES ('holder', 1, NULL)", nullptr, nullptr,
                       nullptr) == SQLITE_OK) {
        signal = 'L';
      }
      // The read blocks until the parent sends its byte, and that wait is what keeps the
      // transaction open.
      if (::write(ready[1], &signal, 1) != 1 || ::read(release[0], &signal, 1) != 1) ::_exit(2);
      // Let go without keeping anything: what the store reads afterwards is its own.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char signal = 0;
    // Waiting for the child's byte here means that a true locked() tells the test the lock is
    // already taken.
    locked_ = ::read(ready[0], &signal, 1) == 1 && signal == 'L';
    ::close(ready[0]);
  }
  ~LockHolder() { release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool locked() const { return locked_; }
  // Waits for the child to end, so the lock is free when this returns. A second call does nothing
  // because pid_ is then -1, which lets a test release early and leave the destructor to run as
  // well.
  void release() {
    if (pid_ <= 0) return;
    const char go = 'g';
    (void)!::write(release_, &go, 1);
    ::close(release_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

SqliteStoreOptions shortLockWait() {
  SqliteStoreOptions options;
  // A blocked write gives up after 50 ms, which keeps the lock tests quick.
  options.lockWait = std::chrono::milliseconds(50);
  return options;
}

// A write that cannot get the lock must not vanish: reads agree with it for the run,
// and it reaches the file with the next write that gets through.
TEST(SqliteSettingsStore, AWriteMetByALockHeldElsewhereIsKeptAndSavedWithTheNextWrite) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = dir.file("settings.sqlite");
  // The first three writes succeed and give the file known contents: coins 1, name Ada and a spare
  // key to delete.
  SqliteSettingsStore store(path, shortLockWait());
  store.setInt("coins", 1);
  store.setString("name", "Ada");
  store.setInt("spare", 9);
  ASSERT_TRUE(Log::captured().empty());

  LockHolder holder(path);
  ASSERT_TRUE(holder.locked());
  store.setInt("coins", 250);
  store.setString("name", "Grace");
  store.deleteKey("spare");
  const auto lines = Log::captured();
  // Two sets and one deletion were refused, and each is logged on its own.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Could not save setting coins in " + path + " (database is locked)"), std::string::npos)
      << lines[0];
  // A deletion counts as an unsaved change just like a new value, and reads below already treat
  // the key as gone.
  EXPECT_EQ(store.unsavedCount(), 3u);
  EXPECT_EQ(store.getInt("coins"), 250);
  EXPECT_EQ(store.getString("name"), "Grace");
  EXPECT_FALSE(store.hasKey("spare"));
  EXPECT_EQ(keysOf(store.entries()), (std::vector<std::string>{"coins", "name"}));
  {
    SqliteSettingsStore other(path);
    // A second connection can still read while the lock is held, and it sees the old value.
    EXPECT_EQ(other.getInt("coins"), 1) << "nothing reached the file while it was locked";
  }

  holder.release();
  // Writing an unrelated key brings the three waiting changes along, so the unsaved count falls
  // from 3 to 0 and the reopened file holds both new values and lacks the deleted key.
  store.setInt("gems", 3);
  EXPECT_EQ(store.unsavedCount(), 0u);
  SqliteSettingsStore reopened(path);
  EXPECT_EQ(reopened.getInt("coins"), 250);
  EXPECT_EQ(reopened.getString("name"), "Grace");
  EXPECT_FALSE(reopened.hasKey("spare"));
  EXPECT_EQ(reopened.getInt("gems"), 3);
}

TEST(SqliteSettingsStore, WritesPutOffByALockAreSavedWhenTheStoreClosesOrReported) {
  for (const bool releasedBeforeClose : {true, false}) {
    SCOPED_TRACE(releasedBeforeClose ? "released before the store closes" : "still locked when it closes");
    QuietLog quiet;
    TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    // The optional lets the test destroy the store at a chosen moment, with the lock either gone
    // or still held.
    std::optional<SqliteSettingsStore> store(std::in_place, path, shortLockWait());
    store->setInt("coins", 1);
    LockHolder holder(path);
    ASSERT_TRUE(holder.locked());
    store->setInt("coins", 40);
    EXPECT_EQ(store->getInt("coins"), 40);
    // The failed write has already been logged; clearing that leaves whatever closing itself
    // reports.
    Log::clearCapture();
    if (releasedBeforeClose) holder.release();
    // Closing makes a last attempt to save what is waiting. It succeeds silently once the lock is
    // gone; otherwise one line names the settings that are lost with the run.
    store.reset();
    const auto lines = Log::captured();
    if (releasedBeforeClose) {
      EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], "Could not save settings coins in " + path +
                              " (database is locked); they were kept for this run only");
    }
    // Does nothing in the first pass, where the lock was released before. In the second it frees
    // the file for reopening.
    holder.release();
    SqliteSettingsStore reopened(path);
    // 40 was saved at closing, or else the file still has the 1 written before the lock was taken.
    EXPECT_EQ(reopened.getInt("coins"), releasedBeforeClose ? 40 : 1);
  }
}

// SQLite would follow a link at the database or a side file, and wait for good on a
// FIFO; the store refuses both before SQLite opens anything, in one line that names the
// entry, and plays on in memory.
TEST(SqliteSettingsStore, AFifoOrALinkAtTheDatabaseOrASideFileIsRefusedWithOneLine) {
  // Four names, two kinds of entry and two ways of opening give sixteen cases, each in its own
  // folder.
  for (const char* suffix : {"", "-wal", "-journal", "-shm"}) {
    for (const Planted kind : {Planted::Fifo, Planted::LinkToFile}) {
      for (const bool readOnly : {false, true}) {
        const std::string entry = std::string("settings.sqlite") + suffix;
        SCOPED_TRACE(entry + (kind == Planted::Fifo ? " as a FIFO" : " as a link") + (readOnly ? ", read-only" : ""));
        QuietLog quiet;
        TempDir dir;
        const std::string path = dir.file("settings.sqlite"), outside = dir.file("outside");
        // For a side file, a proper database is made and closed first, so the planted entry is the
        // sole obstacle. With the empty suffix the entry takes the database's own name, and
        // nothing may be there beforehand.
        if (*suffix) SqliteSettingsStore(path).setInt("coins", 7);
        ASSERT_TRUE(plant(kind, path + suffix, outside));
        Log::clearCapture();
        SqliteStoreOptions options;
        options.readOnly = readOnly;
        SqliteSettingsStore store(path, options);
        EXPECT_FALSE(store.persistent());
        const std::string refusal =
            quotedPath(path + suffix) + (kind == Planted::Fifo ? " is a FIFO, not a regular file" : " is a symbolic link");
        // Position 0 means that the problem text begins with the refusal and names the planted
        // entry, not merely the database.
        EXPECT_EQ(store.problem().find(refusal), 0u) << store.problem();
        const auto lines = Log::captured();
        if (readOnly) {
          EXPECT_TRUE(lines.empty()) << "the inspecting command reports it";
        } else {
          ASSERT_EQ(lines.size(), 1u);
          EXPECT_NE(lines[0].find("cannot be used (" + refusal), std::string::npos) << lines[0];
          store.setInt("coins", 12);
          EXPECT_EQ(store.getInt("coins"), 12);
        }
        // The entry, and for a link also what it points to, must come through the refusal
        // untouched.
        EXPECT_TRUE(stillPlanted(kind, path + suffix, outside));
      }
    }
  }
}

TEST(SqliteSettingsStore, ADataFolderReachedThroughALinkKeepsItsSettings) {
  QuietLog quiet;
  TempDir dir;
  std::filesystem::create_directory(dir.file("real"));
  ASSERT_EQ(::symlink(dir.file("real").c_str(), dir.file("data").c_str()), 0);
  // The unnamed store closes at the end of this statement, so the next one reads the value from
  // disk.
  SqliteSettingsStore(dir.file("data/settings.sqlite")).setInt("coins", 90);
  SqliteSettingsStore store(dir.file("data/settings.sqlite"));
  // The refusal of links applies to the database and its side files, not to a folder on the way to
  // them.
  EXPECT_TRUE(store.persistent()) << store.problem();
  EXPECT_EQ(store.getInt("coins"), 90);
  // The file was created in the folder behind the link.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("real/settings.sqlite")));
  EXPECT_TRUE(Log::captured().empty());
}

}  // namespace
}  // namespace renovo::device
