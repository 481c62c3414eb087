#pragma once
// The persistent data directory and the few file operations the game needs.
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace renovo {

class Files {
 public:
  virtual ~Files() = default;
  // The persistent data directory, without a trailing separator.
  virtual std::string dataPath() const = 0;
  virtual bool exists(const std::string& path) const = 0;
  // Atomic: after a crash the file holds either its old or its new content.
  // Returns false (and logs why) when it could not write.
  virtual bool replace(const std::string& path, std::string_view bytes) = 0;
  // Null when the file cannot be opened. Why not, naming the path, goes to `why` when it
  // is given (for a caller that says it in a line of its own), else to the log.
  virtual std::unique_ptr<std::istream> openRead(const std::string& path, std::string* why) const = 0;
  std::unique_ptr<std::istream> openRead(const std::string& path) const { return openRead(path, nullptr); }
};

}  // namespace renovo
