/*
 * Decides whether another rating dialog may be shown: not once a rating is recorded, and otherwise
 * only while fewer than rules_.limit were shown within the last rules_.days days. The constructor
 * loads the state from a small text file, and each record call changes it in memory and rewrites
 * the whole file. When the file cannot be read, recognised or written, keepsFile_ goes false and
 * the state lives in memory alone. recordShown does not check the quota, so allows must be asked
 * first.
 */
#include "device/review_quota.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "device/atomic_replace.hpp"
#include "device/data_file.hpp"
#include "platform/local_time.hpp"
#include "platform/log.hpp"

namespace renovo::device {

namespace {
constexpr const char* kFirstLine = "# The simulated store's rating dialogs for this player";
// Far more than a quota of 1000 dialogs writes.
constexpr std::size_t kMaxBytes = 65536;
}  // namespace

ReviewQuota::ReviewQuota(std::string path, Rules rules) : path_(std::move(path)), rules_(rules) {
  const std::filesystem::path at(path_);
  folder_ = at.parent_path().string();
  name_ = at.filename().string();
  // An empty path means no file at all: nothing is loaded and save does nothing.
  if (path_.empty()) keepsFile_ = false;
  else load();
}

void ReviewQuota::load() {
  const DataFile file = openDataFile(folder_, name_, DataFileMode::Read);
  // No file yet is the normal first run: the quota starts empty, and the first save creates the
  // file.
  if (file.missing) return;
  if (!file.fd) {
    log("Review quota cannot be read: " + file.refusal + "; it is kept in memory this run");
    keepsFile_ = false;
    return;
  }
  const int fd = file.fd.get();
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    // Stops soon after the limit is passed; the size test below then rejects the text.
    if (text.size() > kMaxBytes) break;
  }

  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool sound = text.size() <= kMaxBytes && std::getline(lines, line) && line == kFirstLine;
  ++number;
  while (sound && std::getline(lines, line)) {
    ++number;
    LocalDateTime at;
    if (line == "rated") rated_ = true;
    else if (line.rfind("shown ", 0) == 0 && parseIsoText(line.substr(6), at)) shown_.push_back(secondsSinceEpoch(at));
    else sound = false;
  }
  if (!sound) {
    log("Review quota " + path_ + " is not one the store wrote (line " + std::to_string(number) +
        "); it is left as it is and the quota kept in memory this run");
    // Lines before the bad one may already have been taken in, so they are undone and the quota
    // starts empty.
    rated_ = false;
    shown_.clear();
    keepsFile_ = false;
    return;
  }
  std::sort(shown_.begin(), shown_.end());
}

void ReviewQuota::forget(std::int64_t now) {
  const auto window = static_cast<std::int64_t>(std::llround(rules_.days * 86400));
  // A dialog exactly one window old is dropped: with a window of 86400 seconds, one shown at 1000
  // goes when now is 87400. allows draws the same line.
  std::erase_if(shown_, [&](std::int64_t at) { return at <= now - window; });
}

bool ReviewQuota::allows(std::int64_t now) const {
  if (rated_) return false;
  const auto window = static_cast<std::int64_t>(std::llround(rules_.days * 86400));
  // Counts rather than erases because allows is const and old entries may still be in the list.
  const auto recent = std::count_if(shown_.begin(), shown_.end(), [&](std::int64_t at) { return at > now - window; });
  return recent < rules_.limit;
}

void ReviewQuota::recordShown(std::int64_t now) {
  forget(now);
  shown_.push_back(now);
  // The clock may have been set back, so `now` can be earlier than entries already there.
  std::sort(shown_.begin(), shown_.end());
  save();
}

void ReviewQuota::recordRating() {
  rated_ = true;
  save();
}

void ReviewQuota::save() {
  if (!keepsFile_) return;
  std::string text = std::string(kFirstLine) + "\n";
  if (rated_) text += "rated\n";
  for (std::int64_t at : shown_) text += "shown " + isoText(fromSecondsSinceEpoch(at)) + "\n";
  // A crash leaves the old quota or the new one.
  const std::string why = replaceDataFile(folder_, name_, text);
  if (why.empty()) return;
  log("Review quota cannot be kept: " + why + "; it is kept in memory this run");
  // After one failed write no more are tried, so the message is logged once.
  keepsFile_ = false;
}

}  // namespace renovo::device
