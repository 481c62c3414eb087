#pragma once
#include <string>

#include "platform/files.hpp"

namespace renovo::device {

// The game's files in a data directory on the local disk. Relative paths are taken
// inside the data directory, absolute ones as they are.
class LocalFiles final : public Files {
 public:
  // Creates the directory, with its parents, when it is missing (and logs when it cannot).
  explicit LocalFiles(std::string dataDirectory);

  std::string dataPath() const override { return root_; }
  bool exists(const std::string& path) const override;
  // Writes a temporary file beside the target, syncs it, renames it over the target
  // and syncs the directory, so a crash at any point leaves the old or the new content.
  bool replace(const std::string& path, std::string_view bytes) override;
  // Binary mode; null for a missing file or a directory.
  std::unique_ptr<std::istream> openRead(const std::string& path) const override;

  std::string resolve(const std::string& path) const;

 private:
  std::string root_;
};

}  // namespace renovo::device
