#pragma once
// Kept pictures in DATA_DIR/pictures. A file's name is a hash of its address in
// hexadecimal, so no address can reach outside the folder; the file starts with the
// address it was fetched from, so two addresses that share a hash never serve each
// other's picture.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace renovo::device {

class PictureStore {
 public:
  explicit PictureStore(std::string dataDirectory, std::uint64_t maxBytes);

  // The file name that `address` is kept under, inside folder().
  static std::string fileNameFor(std::string_view address);
  std::string folder() const { return folder_; }

  // The kept picture's bytes; none when there is no file for this address.
  std::optional<std::string> read(const std::string& address) const;
  // False (and one log line) when it cannot be written.
  bool keep(const std::string& address, std::string_view bytes) const;
  void discard(const std::string& address) const;

 private:
  std::string pathFor(const std::string& address) const;
  std::string folder_;
  std::uint64_t maxBytes_;
};

}  // namespace renovo::device
