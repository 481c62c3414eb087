#include "device/web/window_link_opener.hpp"

#include <emscripten.h>

#include "device/xdg_link_opener.hpp"
#include "platform/log.hpp"

namespace renovo::device::web {

bool WindowLinkOpener::open(const std::string& address) {
  if (!isOpenableAddress(address)) {
    log("Refused to open address: " + printableAddress(address));
    return false;
  }
  // noopener: the new tab gets no handle back to the game's page (and window.open then
  // answers null whether or not a tab opened). The page keeps the list for its tests.
  EM_ASM(
      {
        const address = UTF8ToString($0);
        (window.renovoOpenedLinks = window.renovoOpenedLinks || []).push(address);
        window.open(address, "_blank", "noopener");
      },
      address.c_str());
  return true;
}

}  // namespace renovo::device::web
