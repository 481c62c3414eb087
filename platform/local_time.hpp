#pragma once
namespace renovo {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual LocalDateTime now() const = 0;
};

}  // namespace renovo
