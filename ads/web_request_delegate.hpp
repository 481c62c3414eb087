#pragma once
#include <functional>
#include <string>

namespace renovo::ads {

// What a request to the in-house ad service calls with the response body, on success only.
using WebRequestDelegate = std::function<void(const std::string& str)>;

}  // namespace renovo::ads
