#pragma once
#include "platform/links.hpp"

namespace renovo::device::web {

// Opens web and store addresses in a new browser tab with window.open. It refuses what the
// desktop's opener refuses (device/xdg_link_opener.hpp), with the same log line.
class WindowLinkOpener final : public LinkOpener {
 public:
  // True once handed to the browser (which may still block the pop-up).
  bool open(const std::string& address) override;
};

}  // namespace renovo::device::web
