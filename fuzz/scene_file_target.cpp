// libFuzzer target: scene-file text into the reader, on a world over the game's content.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/world.hpp"
#include "fuzz/scene_text_feeder.hpp"
#include "platform/log.hpp"

namespace {

// Millions of inputs name resources that do not exist; their log lines would cost more
// than the reading.
class Silent : public renovo::LogSink {
 public:
  void write(std::string_view) override {}
};

renovo::fuzz::SceneTextFeeder& feeder() {
  // Never destroyed: the fuzzer exits from inside a run, and a world torn down by static
  // destruction would outlive the registries it uses.
  static auto* silent = new Silent;
  static auto* world = [] {
    renovo::Log::setSink(silent);
    renovo::Log::setCaptureEnabled(false);
    return new renovo::engine::World(RENOVO_CONTENT_DIR);
  }();
  static auto* f = new renovo::fuzz::SceneTextFeeder(*world);
  return *f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  feeder().feed(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
