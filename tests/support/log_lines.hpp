#pragma once
#include <string>
#include <vector>

#include "platform/log.hpp"

namespace renovo::test {

// The captured log lines that start with `prefix`, in order.
inline std::vector<std::string> capturedStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : Log::captured())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace renovo::test
