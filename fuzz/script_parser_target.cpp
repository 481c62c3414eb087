// libFuzzer target: script text into the script parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/script_feeder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  renovo::fuzz::feedScript(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
