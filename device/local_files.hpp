#pragma once
#include <string>
#include <utility>

#include "platform/files.hpp"

namespace renovo::device {

// The game's files in a data directory on the local disk. Relative paths are taken
// inside the data directory, absolute ones as they are. Only regular files are read
// or replaced, and no link is followed inside the data directory (device/data_file.hpp):
// anything else at a path is refused with one log line and left as it is.
class LocalFiles final : public Files {
 public:
  // Creates the directory, with its parents, when it is missing (and logs when it cannot).
  explicit LocalFiles(std::string dataDirectory);

  std::string dataPath() const override { return root_; }
  // True for anything at the path, so that opening it reports what it is.
  bool exists(const std::string& path) const override;
  // Writes a temporary file beside the target, syncs it, renames it over the target
  // and syncs the directory, so a crash at any point leaves the old or the new content.
  bool replace(const std::string& path, std::string_view bytes) override;
  // Binary mode; null for a missing file, and for anything but a regular file.
  using Files::openRead;
  std::unique_ptr<std::istream> openRead(const std::string& path, std::string* why) const override;

  std::string resolve(const std::string& path) const;

 private:
  // The folder whose entries are checked, and the path inside it: the data directory for
  // its own files, else the folder that holds the file.
  std::pair<std::string, std::string> locate(const std::string& path) const;

  std::string root_;
};

}  // namespace renovo::device
