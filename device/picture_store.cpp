#include "device/picture_store.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

#include "device/local_files.hpp"

namespace renovo::device {
namespace {

constexpr std::string_view kMagic = "renovo-picture\n";
constexpr std::string_view kSuffix = ".picture";

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string header(const std::string& address) { return std::string(kMagic) + address + "\n"; }

// Sixteen hexadecimal digits and the suffix: a name this store made.
bool keptName(std::string_view name) {
  if (name.size() != 16 + kSuffix.size() || !name.ends_with(kSuffix)) return false;
  return std::all_of(name.begin(), name.begin() + 16, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

const char* kindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

int openRegularFile(const std::string& path, struct stat& info, std::string& why) {
  struct stat seen {};
  if (::lstat(path.c_str(), &seen) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) why = path + " cannot be examined: " + std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(seen.st_mode)) {
    why = path + " is " + kindOf(seen.st_mode) + ", not a picture file";
    return -1;
  }
  // Something may have been swapped in since the look: the open follows no link and
  // waits for no writer, and the file it opened must be the one looked at.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = path + (errno == ELOOP ? std::string(" is a symbolic link, not a picture file")
                                 : " cannot be opened: " + std::string(std::strerror(errno)));
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != seen.st_dev || info.st_ino != seen.st_ino) {
    ::close(fd);
    why = path + " changed while it was opened";
    return -1;
  }
  return fd;
}

PictureStore::PictureStore(std::string dataDirectory, std::uint64_t maxBytes, std::uint64_t maxTotalBytes)
    : folder_(std::move(dataDirectory) + "/pictures"), maxBytes_(maxBytes), maxTotalBytes_(maxTotalBytes) {}

std::string PictureStore::fileNameFor(std::string_view address) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.picture", static_cast<unsigned long long>(fnv1a(address)));
  return name;
}

std::string PictureStore::pathFor(const std::string& address) const { return folder_ + "/" + fileNameFor(address); }

bool PictureStore::folderReady(std::string& problem) const {
  struct stat info {};
  if (::lstat(folder_.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) return true;
  problem = folder_ + " is " + kindOf(info.st_mode) + ", not the pictures folder";
  return false;
}

std::optional<std::string> PictureStore::read(const std::string& address, std::string& problem) const {
  if (!folderReady(problem)) return std::nullopt;
  const std::string path = pathFor(address);
  struct stat info {};
  Descriptor file(openRegularFile(path, info, problem));
  if (file.get() < 0) return std::nullopt;
  const std::string expected = header(address);
  // Checked before a byte is read or a buffer made for it.
  const std::uint64_t limit = expected.size() + maxBytes_;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > limit) {
    problem = path + " is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes_) +
              " a picture may have";
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(file.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  // Another address's file (a shared hash) or a foreign one: not ours to serve.
  if (!text.starts_with(expected)) return std::nullopt;
  ::futimens(file.get(), nullptr);  // a use: the last to be evicted
  return text.substr(expected.size());
}

bool PictureStore::keep(const std::string& address, std::string_view bytes, std::string& problem) const {
  std::string content = header(address);
  if (content.size() + bytes.size() > maxTotalBytes_) {
    problem = "the picture from " + address.substr(0, 200) + " is larger than the " + std::to_string(maxTotalBytes_) +
              " bytes kept pictures may take";
    return false;
  }
  if (!folderReady(problem)) {
    if (!problem.empty()) return false;
    if (::mkdir(folder_.c_str(), 0777) != 0 && errno != EEXIST) {
      problem = folder_ + " cannot be made: " + std::strerror(errno);
      return false;
    }
    if (!folderReady(problem)) return false;
  }
  content.append(bytes);
  // Written beside and renamed over whatever has the name, a planted link included: the
  // link itself is replaced, never followed.
  LocalFiles files(folder_);
  if (!files.replace(fileNameFor(address), content)) return false;
  evictBeyondBound(fileNameFor(address));
  return true;
}

void PictureStore::evictBeyondBound(const std::string& fresh) const {
  struct Kept {
    timespec used;
    std::string name;
    std::uint64_t size;
  };
  std::vector<Kept> kept;
  std::uint64_t total = 0;
  DIR* dir = ::opendir(folder_.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    if (!keptName(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    total += static_cast<std::uint64_t>(info.st_size);
    if (entry->d_name != fresh) kept.push_back({info.st_mtim, entry->d_name, static_cast<std::uint64_t>(info.st_size)});
  }
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    return std::tie(a.used.tv_sec, a.used.tv_nsec, a.name) < std::tie(b.used.tv_sec, b.used.tv_nsec, b.name);
  });
  for (const Kept& oldest : kept) {
    if (total <= maxTotalBytes_) break;
    if (::unlinkat(::dirfd(dir), oldest.name.c_str(), 0) == 0) total -= oldest.size;
  }
  ::closedir(dir);
}

void PictureStore::discard(const std::string& address) const {
  std::string ignored;
  if (folderReady(ignored)) ::unlink(pathFor(address).c_str());
}

}  // namespace renovo::device
