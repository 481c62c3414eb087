#pragma once
// Kept pictures in DATA_DIR/pictures. A file's name is a hash of its address in
// hexadecimal, so no address can reach outside the folder; the file starts with the
// address it was fetched from, so two addresses that share a hash never serve each
// other's picture. Only regular files directly in a real folder are read: a link, a
// FIFO or a device under a picture's name is refused before it is opened for reading.
// The folder holds at most a bound of bytes; keeping a picture removes the pictures
// used longest ago beyond it (serving one counts as a use).
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace renovo::device {

class PictureStore {
 public:
  PictureStore(std::string dataDirectory, std::uint64_t maxBytes, std::uint64_t maxTotalBytes);

  // The file name that `address` is kept under, inside folder().
  static std::string fileNameFor(std::string_view address);
  std::string folder() const { return folder_; }

  // The kept picture's bytes; none when there is no file for this address, or (with
  // `problem` saying why) when the file there may not be read.
  std::optional<std::string> read(const std::string& address, std::string& problem) const;
  // False when it was not kept: `problem` says why, or a write failure has been logged.
  bool keep(const std::string& address, std::string_view bytes, std::string& problem) const;
  void discard(const std::string& address) const;

 private:
  std::string pathFor(const std::string& address) const;
  // Whether the folder is a real directory (not a link); `problem` when it is something
  // else. A missing folder is no problem: false, and nothing said.
  bool folderReady(std::string& problem) const;
  // Removes the pictures used longest ago, other than `fresh`, until the rest fit.
  void evictBeyondBound(const std::string& fresh) const;

  std::string folder_;
  std::uint64_t maxBytes_;
  std::uint64_t maxTotalBytes_;
};

// Opens `path` for reading only when it is a regular file reached without a link at its
// last step. Never blocks: a FIFO or device is refused by its type before the open, and
// the open itself cannot wait. The descriptor, with `info` of the file it opened; -1
// otherwise, with `why` (empty when nothing is there).
int openRegularFile(const std::string& path, struct stat& info, std::string& why);

}  // namespace renovo::device
