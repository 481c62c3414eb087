#include "device/atomic_replace.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "device/data_file.hpp"
#include "device/data_writes.hpp"

namespace renovo::device {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes the rename itself durable: without it a crash can bring back the old entry.
bool syncFolder(int folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot sync a directory at all; that is no failure to write.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

bool processRunning(int pid) {
  if (pid == ::getpid()) return false;
  // EPERM: it runs, under another user.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Deep enough for any folder the game makes; a deeper tree is not the game's.
constexpr int kMaxDepth = 8;

std::size_t removeStaleIn(int folder, int depth) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return 0;
  DIR* entries = ::fdopendir(listed);
  if (!entries) {
    ::close(listed);
    return 0;
  }
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::fstatat(listed, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode) && depth < kMaxDepth) {
      const int inner = ::openat(listed, entry->d_name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner >= 0) {
        removed += removeStaleIn(inner, depth + 1);
        ::close(inner);
      }
      continue;
    }
    const int pid = S_ISREG(info.st_mode) ? replacingProcess(name) : 0;
    if (pid > 0 && !processRunning(pid) && ::unlinkat(listed, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(entries);
  return removed;
}

}  // namespace

std::string replaceDataFile(const std::string& dataFolder, std::string_view relativePath, std::string_view bytes) {
  const std::size_t slash = relativePath.rfind('/');
  const std::string_view parent = slash == std::string_view::npos ? std::string_view() : relativePath.substr(0, slash);
  const std::string name(slash == std::string_view::npos ? relativePath : relativePath.substr(slash + 1));
  const std::string path = dataFolder + "/" + std::string(relativePath);
  if (!relativePath.empty() && relativePath.front() == '/') return quotedPath(path) + " is not a path inside the data folder";
  if (name.empty() || name == "." || name == "..") return quotedPath(path) + " names no file";

  DataFile folder = openDataFolder(dataFolder, parent, true);
  if (!folder.fd) return folder.refusal;
  const int dir = folder.fd.get();
  auto fail = [&](const std::string& step, int error) {
    return quotedPath(path) + " could not be written: " + step + ": " + std::strerror(error);
  };

  // What is there is replaced only when it is a regular file: the rename would not write
  // through a FIFO or a link, but it would throw away what the player put there.
  struct stat old {};
  const bool present = ::fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (present && !S_ISREG(old.st_mode)) {
    if (std::string refusal = dataEntryRefusal(dataFolder, relativePath); !refusal.empty()) return refusal;
    return quotedPath(path) + " is not a regular file";
  }

  // The pid and a counter keep concurrent writers (threads or processes) apart.
  static std::atomic<unsigned> counter{0};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = "." + name + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail("cannot create a temporary file beside it", errno);

  auto abandon = [&](const char* step) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlinkat(dir, temporary.c_str(), 0);
    return fail(step, error);
  };
  if (!writeAll(fd, bytes)) return abandon("writing");
  if (::fsync(fd) != 0) return abandon("syncing");
  // Keep the permissions the player or packager gave the file.
  if (present) ::fchmod(fd, old.st_mode & 07777);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("closing");
  if (::renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) return abandon("renaming");
  if (!syncFolder(dir)) return fail("syncing its folder", errno);
  noteDataWritten();
  return {};
}

int replacingProcess(std::string_view fileName) {
  // "." NAME ".tmp-" PID "-" COUNT, with NAME not empty.
  const std::size_t mark = fileName.rfind(kTemporaryMark);
  if (fileName.size() < 2 || fileName.front() != '.' || mark == std::string_view::npos || mark < 2) return 0;
  const std::string_view numbers = fileName.substr(mark + kTemporaryMark.size());
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos) return 0;
  const std::string_view pidText = numbers.substr(0, dash), countText = numbers.substr(dash + 1);
  auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(pidText) || !digits(countText)) return 0;
  int pid = 0;
  const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  if (error != std::errc() || end != pidText.data() + pidText.size() || pid <= 0) return 0;
  return pid;
}

std::size_t removeStaleReplaceFiles(const std::string& dataFolder) {
  DataFile folder = openDataFolder(dataFolder, "", false);
  return folder.fd ? removeStaleIn(folder.fd.get(), 0) : 0;
}

}  // namespace renovo::device
