#pragma once
#include <string>

namespace renovo {

// Opens an address with the system's handler (the store application or a browser).
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // False when the address was refused or could not be handed over.
  virtual bool open(const std::string& address) = 0;
};

}  // namespace renovo
