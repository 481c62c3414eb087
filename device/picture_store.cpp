/*
 * Keeps pictures as files, each a header followed by the picture's bytes, with no index in memory:
 * every call works from what the folder holds. keep replaces the whole file and then evicts down
 * to the total bound; read checks the size, then the header, and renews the file's modification
 * time. That time is the only record of use, and eviction sorts by it. The methods take no lock of
 * their own.
 */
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

#include "device/atomic_replace.hpp"
#include "device/data_file.hpp"

namespace renovo::device {
namespace {

constexpr std::string_view kMagic = "renovo-picture\n";
constexpr std::string_view kSuffix = ".picture";
constexpr std::string_view kFolder = "pictures";

// 64-bit FNV-1a; the multiplication wraps modulo 2^64, which the hash relies on. A change here
// would rename every entry, and files already kept would no longer be found.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The closing newline ends the address, so an address that is merely the beginning of another does
// not match its file.
std::string header(const std::string& address) { return std::string(kMagic) + address + "\n"; }

// Sixteen hexadecimal digits and the suffix: a name this store made.
bool keptName(std::string_view name) {
  // 16 digits and the 8 characters of the suffix make 24. The length is tested first, so begin() +
  // 16 stays inside the name.
  if (name.size() != 16 + kSuffix.size() || !name.ends_with(kSuffix)) return false;
  return std::all_of(name.begin(), name.begin() + 16, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

PictureStore::PictureStore(std::string dataDirectory, std::uint64_t maxBytes, std::uint64_t maxTotalBytes)
    : dataDirectory_(std::move(dataDirectory)),
      folder_(dataDirectory_ + "/" + std::string(kFolder)),
      maxBytes_(maxBytes),
      maxTotalBytes_(maxTotalBytes) {}

std::string PictureStore::fileNameFor(std::string_view address) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.picture", static_cast<unsigned long long>(fnv1a(address)));
  return name;
}

std::string PictureStore::entryFor(const std::string& address) { return std::string(kFolder) + "/" + fileNameFor(address); }

// When the header does not match, `problem` stays as the caller passed it, so the caller should
// pass it empty to tell a plain miss from a refusal.
std::optional<std::string> PictureStore::read(const std::string& address, std::string& problem) const {
  const std::string path = folder_ + "/" + fileNameFor(address);
  const DataFile file = openDataFile(dataDirectory_, entryFor(address), DataFileMode::Read);
  if (!file.fd) {
    problem = file.refusal;
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(file.fd.get(), &info) != 0) {
    problem = quotedPath(path) + " cannot be examined: " + std::strerror(errno);
    return std::nullopt;
  }
  const std::string expected = header(address);
  // Checked before a byte is read or a buffer made for it.
  const std::uint64_t limit = expected.size() + maxBytes_;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // The limit allows for the header on top of the picture: a 20-character address has a header of
  // 15 + 20 + 1 = 36 bytes, so the file may have maxBytes_ + 36.
  if (size > limit) {
    problem = quotedPath(path) + " is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes_) +
              " a picture may have";
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  // A read may return fewer bytes than asked for, so it repeats until the size from fstat is
  // reached. A file that ends sooner, or an error, leaves a shorter text.
  while (got < text.size()) {
    const ssize_t n = ::read(file.fd.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  // Another address's file (a shared hash) or a foreign one: not ours to serve.
  if (!text.starts_with(expected)) return std::nullopt;
  ::futimens(file.fd.get(), nullptr);  // a use: the last to be evicted
  return text.substr(expected.size());
}

bool PictureStore::keep(const std::string& address, std::string_view bytes, std::string& problem) const {
  std::string content = header(address);
  // The header counts towards the bound too. Without this test a picture bigger than the whole
  // bound would push out all the others and still not fit.
  if (content.size() + bytes.size() > maxTotalBytes_) {
    problem = "the picture from " + address.substr(0, 200) + " is larger than the " + std::to_string(maxTotalBytes_) +
              " bytes kept pictures may take";
    return false;
  }
  content.append(bytes);
  problem = replaceDataFile(dataDirectory_, entryFor(address), content);
  if (!problem.empty()) return false;
  // Runs after the write, so the new file is in the total; its name is passed so that it is not
  // evicted itself.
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
  const DataFile folder = openDataFolder(dataDirectory_, kFolder, false);
  if (!folder.fd) return;
  // The checked folder's handle only names it; listing needs one opened for reading.
  FileDescriptor listing(::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) return;
  DIR* dir = ::fdopendir(listing.get());
  if (!dir) return;
  // closedir closes the descriptor as well, so keeping it in `listing` would close it twice.
  listing.release();  // the listing owns it now
  while (dirent* entry = ::readdir(dir)) {
    // Files under other names are neither counted nor removed.
    if (!keptName(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    total += static_cast<std::uint64_t>(info.st_size);
    // The new file counts in the total but is not a candidate for removal.
    if (entry->d_name != fresh) kept.push_back({info.st_mtim, entry->d_name, static_cast<std::uint64_t>(info.st_size)});
  }
  // Oldest use first; the name settles equal times, so the order does not depend on how the folder
  // is listed.
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    return std::tie(a.used.tv_sec, a.used.tv_nsec, a.name) < std::tie(b.used.tv_sec, b.used.tv_nsec, b.name);
  });
  // With a bound of 100, a new file of 40 and three older ones of 30, the total is 130; removing
  // the oldest gives 100, and the loop stops.
  for (const Kept& oldest : kept) {
    if (total <= maxTotalBytes_) break;
    // A file that could not be removed still takes its space, so its size stays in the total and
    // the next oldest goes too.
    if (::unlinkat(::dirfd(dir), oldest.name.c_str(), 0) == 0) total -= oldest.size;
  }
  ::closedir(dir);
}

void PictureStore::discard(const std::string& address) const {
  const DataFile folder = openDataFolder(dataDirectory_, kFolder, false);
  if (folder.fd) ::unlinkat(folder.fd.get(), fileNameFor(address).c_str(), 0);
}

}  // namespace renovo::device
