// libFuzzer target: bytes into the MS-NRBF reader, and what it accepts through the writer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/nrbf_feeder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  renovo::fuzz::feedNrbf(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
