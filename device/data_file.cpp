#include "device/data_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace renovo::device {
namespace {

struct SplitPath {
  std::vector<std::string> names;
  std::string refusal;
};

// The names of a path inside the data folder; "." and empty names are skipped.
SplitPath split(const std::string& folder, std::string_view relative) {
  SplitPath result;
  auto refuse = [&](const char* why) {
    result.refusal = quotedPath(folder + "/" + std::string(relative)) + " " + why;
    return result;
  };
  if (!relative.empty() && relative.front() == '/') return refuse("is not a path inside the data folder");
  while (!relative.empty()) {
    const std::size_t slash = relative.find('/');
    const std::string_view name = relative.substr(0, slash);
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") return refuse("climbs out of the data folder");
    result.names.emplace_back(name);
  }
  return result;
}

std::string joined(const std::string& folder, const std::vector<std::string>& names, std::size_t count) {
  std::string path = folder;
  for (std::size_t i = 0; i < count; ++i) path += "/" + names[i];
  return path;
}

const char* kindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a file of a known kind";
}

// Why the entry of this mode is not what was wanted; empty when it is.
std::string wrongKind(mode_t mode, bool wantFolder) {
  if (wantFolder ? S_ISDIR(mode) : S_ISREG(mode)) return {};
  if (S_ISLNK(mode)) return "is a symbolic link, which the game does not follow inside its data folder";
  return std::string("is ") + kindOf(mode) + (wantFolder ? ", not a folder" : ", not a regular file");
}

// Why opening `name` in `dir` failed with `error`: a look at what is there says more
// than the error code (ELOOP, ENOTDIR, ENXIO) does.
std::string whyNot(int dir, const std::string& name, const std::string& path, int error, bool wantFolder) {
  struct stat info {};
  if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (std::string kind = wrongKind(info.st_mode, wantFolder); !kind.empty()) return quotedPath(path) + " " + kind;
  }
  return quotedPath(path) + " cannot be opened: " + std::strerror(error);
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int FileDescriptor::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

DataFile openDataFolder(const std::string& dataFolder, std::string_view relativePath, bool create) {
  DataFile result;
  SplitPath parts = split(dataFolder, relativePath);
  if (!parts.refusal.empty()) {
    result.refusal = std::move(parts.refusal);
    return result;
  }
  // O_PATH: walking through a folder needs only the right to search it, as a path does.
  // The data folder itself may be a link; everything inside it is opened without following.
  constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  FileDescriptor dir(::open(dataFolder.c_str(), kFolderFlags));
  if (!dir && errno == ENOENT && create) {
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);  // the open below says what went wrong
    dir = FileDescriptor(::open(dataFolder.c_str(), kFolderFlags));
  }
  if (!dir) {
    if (errno == ENOENT && !create) result.missing = true;
    else result.refusal = quotedPath(dataFolder) + " cannot be opened as a folder: " + std::strerror(errno);
    return result;
  }
  for (std::size_t i = 0; i < parts.names.size(); ++i) {
    const std::string& name = parts.names[i];
    FileDescriptor next(::openat(dir.get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!next && errno == ENOENT && create) {
      if (::mkdirat(dir.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
        result.refusal = quotedPath(joined(dataFolder, parts.names, i + 1)) + " cannot be made: " + std::strerror(errno);
        return result;
      }
      next = FileDescriptor(::openat(dir.get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
    }
    if (!next) {
      if (errno == ENOENT && !create) result.missing = true;
      else result.refusal = whyNot(dir.get(), name, joined(dataFolder, parts.names, i + 1), errno, true);
      return result;
    }
    dir = std::move(next);
  }
  result.fd = std::move(dir);
  return result;
}

namespace {

// The folder that holds the file, and the file's own name.
struct Placed {
  DataFile folder;
  std::string name;
  std::string path;
};

Placed place(const std::string& dataFolder, std::string_view relativePath, bool create) {
  Placed placed;
  SplitPath parts = split(dataFolder, relativePath);
  if (!parts.refusal.empty()) {
    placed.folder.refusal = std::move(parts.refusal);
    return placed;
  }
  if (parts.names.empty()) {
    placed.folder.refusal = quotedPath(dataFolder + "/" + std::string(relativePath)) + " names no file";
    return placed;
  }
  placed.name = parts.names.back();
  placed.path = joined(dataFolder, parts.names, parts.names.size());
  parts.names.pop_back();
  std::string parent;
  for (const std::string& name : parts.names) parent += name + "/";
  placed.folder = openDataFolder(dataFolder, parent, create);
  return placed;
}

}  // namespace

DataFile openDataFile(const std::string& dataFolder, std::string_view relativePath, DataFileMode mode) {
  const bool reading = mode == DataFileMode::Read;
  Placed placed = place(dataFolder, relativePath, !reading);
  if (!placed.folder.fd) return std::move(placed.folder);
  DataFile result;
  const int dir = placed.folder.fd.get();
  const char* name = placed.name.c_str();
  // Look before opening: opening a device or a FIFO can itself have effects.
  struct stat info {};
  if (::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (std::string kind = wrongKind(info.st_mode, false); !kind.empty()) {
      result.refusal = quotedPath(placed.path) + " " + kind;
      return result;
    }
  } else if (errno == ENOENT && reading) {
    result.missing = true;
    return result;
  }
  // Without O_TRUNC: a file is emptied only once it is known to be a regular one.
  int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (reading) flags |= O_RDONLY;
  else flags |= O_WRONLY | O_CREAT | (mode == DataFileMode::Append ? O_APPEND : 0);
  FileDescriptor fd(::openat(dir, name, flags, 0666));
  if (!fd) {
    if (errno == ENOENT && reading) result.missing = true;
    else result.refusal = whyNot(dir, placed.name, placed.path, errno, false);
    return result;
  }
  // Something else may have been put there between the look and the open.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    result.refusal = quotedPath(placed.path) + " " + wrongKind(info.st_mode, false);
    return result;
  }
  const int status = ::fcntl(fd.get(), F_GETFL);
  if (status >= 0) ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK);
  if (mode == DataFileMode::Write && ::ftruncate(fd.get(), 0) != 0) {
    result.refusal = quotedPath(placed.path) + " cannot be emptied: " + std::strerror(errno);
    return result;
  }
  result.fd = std::move(fd);
  return result;
}

std::string dataEntryRefusal(const std::string& dataFolder, std::string_view relativePath) {
  Placed placed = place(dataFolder, relativePath, false);
  if (!placed.folder.fd) return std::move(placed.folder.refusal);
  struct stat info {};
  if (::fstatat(placed.folder.fd.get(), placed.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return {};
  if (std::string kind = wrongKind(info.st_mode, false); !kind.empty()) return quotedPath(placed.path) + " " + kind;
  return {};
}

bool dataEntryPresent(const std::string& dataFolder, std::string_view relativePath) {
  Placed placed = place(dataFolder, relativePath, false);
  // A refused folder on the way is something there, which opening it will report.
  if (!placed.folder.fd) return !placed.folder.missing;
  struct stat info {};
  return ::fstatat(placed.folder.fd.get(), placed.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 if there is none.
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;       // no overlong forms
    else if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    else if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  }
  if (length == 0 || text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

void appendHex(std::string& out, unsigned char c) {
  char text[5];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  out += text;
}

}  // namespace

std::string quotedPath(std::string_view path) {
  std::string out = "\"";
  for (std::size_t i = 0; i < path.size();) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\t') {
      out += "\\t";
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      appendHex(out, c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t length = utf8Length(path.substr(i));
               length == 0 || (c == 0xC2 && static_cast<unsigned char>(path[i + 1]) < 0xA0)) {
      // Not UTF-8, or a C1 control character (U+0080 to U+009F, NEL among them).
      const std::size_t bytes = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < bytes; ++k) appendHex(out, static_cast<unsigned char>(path[i + k]));
      i += bytes;
    } else {
      out.append(path.substr(i, length));
      i += length;
    }
  }
  out += '"';
  return out;
}

}  // namespace renovo::device
