/*
 * Keeps notification channels and scheduled notifications in SQLite and hands out those that have
 * come due. Every change goes through run(), which opens a transaction that commit() ends, so the
 * changes of several calls reach the file together. Without a file, the first change goes to a
 * database in memory while a thread makes the file; takeMadeFile() later replays the changes into
 * it and puts it in place of the memory copy. When the file cannot be used for writing, the memory
 * copy serves for the whole run.
 */
#include "device/sqlite_notification_store.hpp"

#include <sqlite3.h>

#include <climits>
#include <sstream>
#include <utility>

#include "device/data_writes.hpp"
#include "device/sqlite_helpers.hpp"
#include "platform/log.hpp"

namespace renovo::device {
namespace {

// Runs at each writable opening; IF NOT EXISTS leaves existing tables and their rows alone.
// AUTOINCREMENT keeps the id of a deleted notification from being given out again.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS channels ("
    " id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL,"
    " importance INTEGER NOT NULL, grp TEXT NOT NULL, badge INTEGER NOT NULL, lights INTEGER NOT NULL,"
    " vibration INTEGER NOT NULL, bypass_dnd INTEGER NOT NULL, vibration_pattern TEXT NOT NULL,"
    " lock_screen_visibility INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS notifications ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, channel TEXT NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL,"
    " small_icon TEXT NOT NULL, large_icon TEXT NOT NULL, fire_time TEXT NOT NULL,"
    " repeat_seconds INTEGER NOT NULL, auto_cancel INTEGER NOT NULL, number INTEGER NOT NULL,"
    " grp TEXT NOT NULL, sort_key TEXT NOT NULL, intent_data TEXT NOT NULL);";

// notificationFrom() reads these by position, so a change of order here needs the same change
// there.
constexpr const char* kNotificationColumns =
    "id, channel, title, text, small_icon, large_icon, fire_time, repeat_seconds, auto_cancel, number, grp,"
    " sort_key, intent_data";

// Owns one prepared statement. A null database or SQL that does not compile leaves it empty, which
// the bool conversion tells; check that before binding or stepping.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    if (db) sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return statement_ != nullptr; }
  sqlite3_stmt* get() const { return statement_; }

  // Texts take the parameters 1..n, numbers the ones after them.
  bool bind(const std::vector<std::string>& texts, const std::vector<long long>& numbers) {
    int index = 1;
    for (const std::string& t : texts) {
      // SQLite takes the length as an int, so a longer text is refused instead of having its
      // length cut.
      if (t.size() > static_cast<size_t>(INT_MAX)) return false;
      // SQLITE_TRANSIENT makes SQLite copy the text. takeDue() needs this: it binds a temporary
      // string that is gone before the first step.
      if (sqlite3_bind_text(statement_, index++, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        return false;
    }
    for (long long n : numbers)
      if (sqlite3_bind_int64(statement_, index++, n) != SQLITE_OK) return false;
    return true;
  }
  std::string text(int column) const { return columnText(statement_, column); }
  long long number(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Numbers with single spaces between them: {0, 250, 100} becomes "0 250 100", and an empty pattern
// an empty text.
std::string patternText(const std::vector<long long>& pattern) {
  std::string out;
  for (long long v : pattern) out += (out.empty() ? "" : " ") + std::to_string(v);
  return out;
}

// The reverse of patternText(). Reading stops at the end or at the first thing that is not a
// number, keeping what came before.
std::vector<long long> patternFrom(const std::string& text) {
  std::vector<long long> out;
  std::istringstream in(text);
  long long v = 0;
  while (in >> v) out.push_back(v);
  return out;
}

ScheduledNotification notificationFrom(const Statement& row) {
  ScheduledNotification s;
  s.id = static_cast<int>(row.number(0));
  s.channelId = row.text(1);
  LocalNotification& n = s.notification;
  n.title = row.text(2);
  n.text = row.text(3);
  n.smallIcon = row.text(4);
  n.largeIcon = row.text(5);
  parseIsoText(row.text(6), n.fireTime);
  n.repeatIntervalSeconds = row.number(7);
  n.shouldAutoCancel = row.number(8) != 0;
  n.number = static_cast<int>(row.number(9));
  n.group = row.text(10);
  n.sortKey = row.text(11);
  n.intentData = row.text(12);
  return s;
}

}  // namespace

SqliteNotificationStore::SqliteNotificationStore(std::string databasePath, bool readOnly)
    : path_(std::move(databasePath)), readOnly_(readOnly) {
  // The file is made with the first notification or channel, so a run that schedules
  // nothing leaves the data directory as it found it. Anything at all at the path (a
  // FIFO, a link) is looked at now, so that it is refused at once.
  if (!readOnly && !databasePresent(path_)) {
    // db_ stays null until then: reads return nothing, and the first run() calls startMaking().
    persistent_ = true;
    return;
  }
  useFile(readOnly);
}

// Opens the file on the calling thread. A read-only store that fails keeps the reason in problem_
// and gets neither a log line nor a memory copy.
void SqliteNotificationStore::useFile(bool readOnly) {
  problem_ = open(readOnly, db_);
  persistent_ = problem_.empty();
  if (persistent_ || readOnly) return;
  // A failed open can still leave a connection behind, which has to be closed before db_ is used
  // for the memory copy.
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  log("Notifications are kept for this run only: " + path_ + " cannot be used (" + problem_ + ")");
  // The same tables in memory, so the run behaves as it would with the file.
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !execute(db_, kSchema).empty()) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

SqliteNotificationStore::~SqliteNotificationStore() {
  // Closing a connection rolls back its open transaction, so the commit has to come first.
  commit();
  if (db_) sqlite3_close(db_);
}

// Lets the first change go ahead without waiting for the disk. If even the memory database fails,
// db_ is null again and run() reports failure.
void SqliteNotificationStore::startMaking() {
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !execute(db_, kSchema).empty()) {
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  making_ = true;
  // Until made_ is set, madeDb_ and madeProblem_ belong to this thread and the others must not
  // touch them. The release store pairs with the acquire load in takeMadeFile(), so whoever sees
  // the flag also sees both results.
  maker_ = std::thread([this] {
    madeProblem_ = open(false, madeDb_);
    made_.store(true, std::memory_order_release);
  });
}

void SqliteNotificationStore::takeMadeFile(bool wait) {
  // Without `wait`, this returns at once while the file is still being made, and a later commit
  // tries again.
  if (!making_ || (!wait && !made_.load(std::memory_order_acquire))) return;
  maker_.join();
  making_ = false;
  std::string problem = madeProblem_;
  // The writes so far, in one transaction; the file is new, so ids come out the same.
  if (problem.empty()) problem = execute(madeDb_, "BEGIN IMMEDIATE");
  // Replayed in their original order, since updates and deletes name ids that earlier inserts
  // produced. The first problem stops the replay.
  for (const Write& w : unfiled_) {
    if (!problem.empty()) break;
    Statement st(madeDb_, w.sql);
    if (!st || !st.bind(w.texts, w.numbers) || sqlite3_step(st.get()) != SQLITE_DONE) problem = sqlite3_errmsg(madeDb_);
  }
  if (problem.empty()) problem = execute(madeDb_, "COMMIT");
  unfiled_.clear();
  if (!problem.empty()) {
    // Closing rolls back a half-done replay, so none of its rows stay in the file.
    if (madeDb_) sqlite3_close(madeDb_);
    madeDb_ = nullptr;
    problem_ = problem;
    persistent_ = false;
    log("Notifications are kept for this run only: " + path_ + " cannot be used (" + problem_ + ")");
    return;  // the memory copy goes on
  }
  // The memory copy goes only now that the file holds all its changes; from here on every read and
  // write uses the file.
  sqlite3_close(db_);
  db_ = madeDb_;
  madeDb_ = nullptr;
  noteDataWritten();
}

// SQLite leaves autocommit mode at BEGIN and returns to it at COMMIT, so this needs no flag of its
// own.
bool SqliteNotificationStore::hasUncommittedWrites() const { return db_ && !sqlite3_get_autocommit(db_); }

void SqliteNotificationStore::commit(bool waitForFile) {
  // Ended before the file is taken over, so that the memory copy holds everything if the file
  // turns out unusable and the run goes on with it.
  if (making_ && hasUncommittedWrites()) execute(db_, "COMMIT");  // memory: the writes are in unfiled_
  takeMadeFile(waitForFile);
  // Returns here while the file is still being made, and also right after a takeover, since the
  // replay has committed already.
  if (!hasUncommittedWrites()) return;
  const std::string error = execute(db_, "COMMIT");
  if (error.empty()) {
    commitFailing_ = false;
    noteDataWritten();
    return;
  }
  if (!commitFailing_) log("Notification store " + path_ + ": " + error + "; the commit is tried again");
  // A commit refused because the database is busy leaves the transaction open, so the next call
  // can try it again. The flag limits the log to one line per series of failures.
  commitFailing_ = true;
}

// Returns an empty string on success, else the reason. `db` may be set even on failure, and
// closing it is up to the caller. It reads no member but path_ and changes none, which lets the
// maker thread run it beside the main one.
std::string SqliteNotificationStore::open(bool readOnly, sqlite3*& db) const {
  if (std::string refusal = databaseFilesRefusal(path_); !refusal.empty()) return refusal;
  if (readOnly && !databasePresent(path_)) return {};  // nothing scheduled yet
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOFOLLOW;
  const int rc = sqlite3_open_v2(noFollowName(path_).c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // Waits up to five seconds for another connection's lock before giving up as busy.
  sqlite3_busy_timeout(db, 5000);
  std::string verdict;
  // Two different failures: the check could not run, or it ran and found damage.
  if (!quickCheck(db, verdict)) return verdict;
  if (verdict != "ok") return "the file is damaged: " + verdict;
  if (readOnly) {
    Statement tables(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('channels', 'notifications')");
    if (!tables || sqlite3_step(tables.get()) != SQLITE_ROW) return sqlite3_errmsg(db);
    if (tables.number(0) != 2) {
      // A file made by something else, or one that never got its tables: nothing to show.
      sqlite3_close(db);
      db = nullptr;
    }
    return {};
  }
  // SQLite may open a write-protected file read-only although writing was asked for, and still
  // report success, so this has to be asked separately.
  if (sqlite3_db_readonly(db, "main") == 1) return "the file is read-only";
  // A commit appends to the log and syncs nothing: it costs no frame a disk flush. A
  // power cut may take back the last schedule (which the next menu writes again); it
  // never damages the file.
  for (const char* sql : {"PRAGMA synchronous=NORMAL", "PRAGMA journal_mode=WAL"})
    if (std::string problem = execute(db, sql); !problem.empty()) return problem;
  if (std::string problem = execute(db, kSchema); !problem.empty()) return problem;
  // The first commit into a fresh log (the last close emptied it) syncs the log's header.
  // A write now, at opening, pays that here instead of in the frame of the first schedule.
  return execute(db, "PRAGMA user_version = 1");
}

bool SqliteNotificationStore::run(const std::string& sql, const std::vector<std::string>& texts,
                                  const std::vector<long long>& numbers) {
  if (readOnly_) return false;
  // A change may make something due at the moment already checked, so takeDue() must look again.
  checkedAt_.reset();
  if (!db_) startMaking();
  if (!db_) return false;
  // Only the first change after a commit begins a transaction; later ones join it. IMMEDIATE takes
  // the write lock here, so a conflict with another writer shows before anything has changed.
  if (sqlite3_get_autocommit(db_)) {
    if (const std::string error = execute(db_, "BEGIN IMMEDIATE"); !error.empty()) {
      log("Notification store " + path_ + ": " + error);
      return false;
    }
  }
  Statement s(db_, sql);
  if (!s || !s.bind(texts, numbers) || sqlite3_step(s.get()) != SQLITE_DONE) {
    log("Notification store " + path_ + ": " + sqlite3_errmsg(db_));
    return false;
  }
  // Kept only once it has succeeded in memory, so the replay repeats just the changes that took
  // effect.
  if (making_) unfiled_.push_back({sql, texts, numbers});
  return true;
}

void SqliteNotificationStore::putChannel(const NotificationChannel& c) {
  // Texts are bound before numbers, so the columns are listed with the five texts as ?1 to ?5 and
  // the six numbers after them, unlike the order in the schema. A channel with a known id replaces
  // the old row.
  run("INSERT OR REPLACE INTO channels (id, name, description, grp, vibration_pattern, importance, badge, lights,"
      " vibration, bypass_dnd, lock_screen_visibility) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
      {c.id, c.name, c.description, c.group, patternText(c.vibrationPattern)},
      {c.importance, c.canShowBadge, c.enableLights, c.enableVibration, c.canBypassDnd, c.lockScreenVisibility});
}

std::vector<NotificationChannel> SqliteNotificationStore::channels() {
  std::vector<NotificationChannel> out;
  // The column order must match the positions read below. Changes not yet committed are included,
  // since they were made on this same connection.
  Statement s(db_,
              "SELECT id, name, description, grp, vibration_pattern, importance, badge, lights, vibration, bypass_dnd,"
              " lock_screen_visibility FROM channels ORDER BY id");
  if (!s) return out;
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    NotificationChannel c;
    c.id = s.text(0);
    c.name = s.text(1);
    c.description = s.text(2);
    c.group = s.text(3);
    c.vibrationPattern = patternFrom(s.text(4));
    c.importance = static_cast<int>(s.number(5));
    c.canShowBadge = s.number(6) != 0;
    c.enableLights = s.number(7) != 0;
    c.enableVibration = s.number(8) != 0;
    c.canBypassDnd = s.number(9) != 0;
    c.lockScreenVisibility = static_cast<int>(s.number(10));
    out.push_back(std::move(c));
  }
  return out;
}

bool SqliteNotificationStore::hasChannel(const std::string& id) {
  Statement s(db_, "SELECT 1 FROM channels WHERE id = ?1");
  return s && s.bind({id}, {}) && sqlite3_step(s.get()) == SQLITE_ROW;
}

int SqliteNotificationStore::add(const LocalNotification& n, const std::string& channelId) {
  if (!run("INSERT INTO notifications (channel, title, text, small_icon, large_icon, fire_time, grp, sort_key,"
           " intent_data, repeat_seconds, auto_cancel, number) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11,"
           " ?12)",
           {channelId, n.title, n.text, n.smallIcon, n.largeIcon, isoText(n.fireTime), n.group, n.sortKey,
            n.intentData},
           {n.repeatIntervalSeconds, n.shouldAutoCancel, n.number}))
    return -1;
  // Valid only straight after the insert: it is the last row added on this connection. A failed
  // insert has returned -1 above.
  return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

std::vector<ScheduledNotification> SqliteNotificationStore::scheduled() {
  std::vector<ScheduledNotification> out;
  // Earliest first; notifications for the same second come in the order of their ids.
  Statement s(db_, std::string("SELECT ") + kNotificationColumns + " FROM notifications ORDER BY fire_time, id");
  if (!s) return out;
  while (sqlite3_step(s.get()) == SQLITE_ROW) out.push_back(notificationFrom(s));
  return out;
}

void SqliteNotificationStore::removeAll() {
  if (db_) run("DELETE FROM notifications");  // no file yet: nothing to remove
}

// Returns what is due at `now`, then deletes the one-time notifications and moves the repeating
// ones on. The results keep the fire time they were due at, because they are read before the
// update.
std::vector<ScheduledNotification> SqliteNotificationStore::takeDue(const LocalDateTime& now) {
  std::vector<ScheduledNotification> due;
  // Asking again within the same clock value costs no query, as long as nothing has been written
  // since.
  if (!db_ || readOnly_ || checkedAt_ == now) return due;
  bool settled = false;
  {
    // The text form sorts as the time does (four-digit years).
    Statement s(db_, std::string("SELECT ") + kNotificationColumns +
                         " FROM notifications WHERE fire_time <= ?1 ORDER BY fire_time, id");
    if (!s || !s.bind({isoText(now)}, {})) return due;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) due.push_back(notificationFrom(s));
    // A read that broke off with an error leaves this false, so the next call asks again.
    settled = rc == SQLITE_DONE;
  }
  // The select was finalized at the end of its block, so the changes below cannot disturb rows it
  // is still walking through.
  const std::int64_t nowSeconds = secondsSinceEpoch(now);
  for (const ScheduledNotification& d : due) {
    const long long every = d.notification.repeatIntervalSeconds;
    if (every <= 0) {
      // run() stands before `settled` so that it is called even when an earlier change failed.
      settled = run("DELETE FROM notifications WHERE id = ?1", {}, {d.id}) && settled;
      continue;
    }
    // Shown once however many periods went by while the game was not running.
    const std::int64_t first = secondsSinceEpoch(d.notification.fireTime);
    // The first repeat strictly after `now`. With first 100, every 60 and now 250, 150 / 60 gives
    // 2, plus 1 makes 3 periods, so 280; at now 220 it is 280 as well, not 220. The select lets
    // through only times up to `now`, so the difference is not negative.
    const std::int64_t next = first + ((nowSeconds - first) / every + 1) * every;
    settled =
        run("UPDATE notifications SET fire_time = ?1 WHERE id = ?2", {isoText(fromSecondsSinceEpoch(next))}, {d.id}) &&
        settled;
  }
  // Nothing due is left in the file, so the same question again would find nothing.
  if (settled) checkedAt_ = now;
  return due;
}

}  // namespace renovo::device
