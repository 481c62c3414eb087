// libFuzzer target: an in-house ad service answer into the ad record reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/ad_answer_feeder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  renovo::fuzz::feedAdAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
