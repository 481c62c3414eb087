#pragma once
// The link opener of a run without a display: it opens nothing and keeps the addresses it
// was asked to open, so that scripts and tests can check them. It refuses what the
// desktop's opener refuses.
#include <mutex>
#include <string>
#include <vector>

#include "platform/links.hpp"

namespace renovo::device {

class RecordingLinkOpener final : public LinkOpener {
 public:
  bool open(const std::string& address) override;
  // Every address accepted so far, in order.
  std::vector<std::string> opened() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
};

}  // namespace renovo::device
