/*
 * Checks each address, then logs and records the accepted ones under a mutex.
 */
#include "device/recording_link_opener.hpp"

#include "device/xdg_link_opener.hpp"
#include "platform/log.hpp"

namespace renovo::device {

bool RecordingLinkOpener::open(const std::string& address) {
  if (!isOpenableAddress(address)) {
    log("Refused to open address: " + printableAddress(address));
    return false;
  }
  log("Would open address: " + address);
  std::lock_guard lock(mutex_);
  opened_.push_back(address);
  return true;
}

// Returns a copy made under the lock, so later calls to open do not change the caller's list.
std::vector<std::string> RecordingLinkOpener::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

}  // namespace renovo::device
