#pragma once
#include "platform/local_time.hpp"

namespace renovo::device {

// The wall clock in the system's time zone (TZ or /etc/localtime).
class SystemLocalClock final : public LocalClock {
 public:
  LocalDateTime now() const override;
};

}  // namespace renovo::device
