#include "device/review_quota.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/local_time.hpp"
#include "platform/log.hpp"

namespace renovo::device {

namespace {
constexpr const char* kFirstLine = "# The simulated store's rating dialogs for this player";
// Far more than a quota of 1000 dialogs writes.
constexpr std::size_t kMaxBytes = 65536;

std::string reason() { return std::strerror(errno); }
}  // namespace

int openDataFile(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

ReviewQuota::ReviewQuota(std::string path, Rules rules) : path_(std::move(path)), rules_(rules) {
  if (path_.empty()) keepsFile_ = false;
  else load();
}

void ReviewQuota::load() {
  const int fd = openDataFile(path_, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return;
    const std::string why = errno == EINVAL || errno == ELOOP ? "it is not a regular file" : reason();
    log("Review quota " + path_ + " cannot be read (" + why + "); it is kept in memory this run");
    keepsFile_ = false;
    return;
  }
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxBytes) break;
  }
  ::close(fd);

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
    rated_ = false;
    shown_.clear();
    keepsFile_ = false;
    return;
  }
  std::sort(shown_.begin(), shown_.end());
}

void ReviewQuota::forget(std::int64_t now) {
  const auto window = static_cast<std::int64_t>(std::llround(rules_.days * 86400));
  std::erase_if(shown_, [&](std::int64_t at) { return at <= now - window; });
}

bool ReviewQuota::allows(std::int64_t now) const {
  if (rated_) return false;
  const auto window = static_cast<std::int64_t>(std::llround(rules_.days * 86400));
  const auto recent = std::count_if(shown_.begin(), shown_.end(), [&](std::int64_t at) { return at > now - window; });
  return recent < rules_.limit;
}

void ReviewQuota::recordShown(std::int64_t now) {
  forget(now);
  shown_.push_back(now);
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
  // Written beside it and renamed over it: a crash leaves the old quota or the new one.
  const std::string temporary = path_ + ".new";
  ::unlink(temporary.c_str());
  const int fd = openDataFile(temporary, O_WRONLY | O_CREAT | O_EXCL);
  bool written = fd >= 0;
  for (std::size_t done = 0; written && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) written = false;
    else done += static_cast<std::size_t>(n);
  }
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (written && ::rename(temporary.c_str(), path_.c_str()) == 0) return;
  const std::string why = reason();
  ::unlink(temporary.c_str());
  log("Review quota cannot be kept in " + path_ + " (" + why + "); it is kept in memory this run");
  keepsFile_ = false;
}

}  // namespace renovo::device
