#pragma once
#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/links.hpp"

namespace renovo::device {

// Hands web and store addresses to the desktop's handler. Only http, https and
// market addresses are opened; anything else is refused and logged, so a bad
// address from content or an ad can never run a local program or open a file.
class XdgLinkOpener final : public LinkOpener {
 public:
  // `program` is looked up in PATH unless it holds a slash.
  explicit XdgLinkOpener(std::string program = "xdg-open");
  ~XdgLinkOpener() override;
  XdgLinkOpener(const XdgLinkOpener&) = delete;
  XdgLinkOpener& operator=(const XdgLinkOpener&) = delete;

  // Starts the program without waiting for it; true once it has started.
  bool open(const std::string& address) override;
  // Collects programs started earlier that have finished, so none stays a zombie.
  // open() and the destructor do this too; one still running when the opener is
  // destroyed is left to run.
  void reapFinished();

 private:
  std::string program_;
  std::mutex mutex_;
  std::vector<pid_t> running_;
};

// Whether `address` is an http, https or market address that may be opened.
bool isOpenableAddress(const std::string& address);
// For a log line: the address as given, less anything that could break the line or fool a
// terminal, cut at 200 characters.
std::string printableAddress(const std::string& address);

}  // namespace renovo::device
