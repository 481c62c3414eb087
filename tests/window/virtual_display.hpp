#pragma once
// A virtual X display (Xvfb) for one test, running the game on it and reading its screenshots.
#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/sprite.hpp"

namespace renovo::test {

class VirtualDisplay {
 public:
  // Starts Xvfb on a free display number; ready() is false when it could not start.
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  static bool installed();
  bool ready() const { return pid_ > 0; }
  // ":N"
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs the game's executable with `arguments` (already quoted for the shell) and the
// `environment` given to env(1) ("-u A B=2"), under Mesa's software renderer.
RunResult runGame(const std::string& environment, const std::string& arguments);

// A screenshot the game wrote, decoded; null when the file is missing or no picture.
std::shared_ptr<Sprite> readScreenshot(const std::string& path);

}  // namespace renovo::test
