#pragma once
// Kept pictures in DATA_DIR/pictures. A file's name is a hash of its address in
// hexadecimal, so no address can reach outside the folder; the file starts with the
// address it was fetched from, so two addresses that share a hash never serve each
// other's picture. Files are reached through the data folder's one file layer
// (device/data_file.hpp): a link, a FIFO or a device under a picture's name, or in place
// of the folder, is refused before it is opened and never written over.
// The folder holds at most a bound of bytes; keeping a picture removes the pictures
// used longest ago beyond it (serving one counts as a use).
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
  // The file of `address` as a path inside the data folder.
  static std::string entryFor(const std::string& address);
  // Removes the pictures used longest ago, other than `fresh`, until the rest fit.
  void evictBeyondBound(const std::string& fresh) const;

  std::string dataDirectory_;
  std::string folder_;
  std::uint64_t maxBytes_;
  std::uint64_t maxTotalBytes_;
};

}  // namespace renovo::device
