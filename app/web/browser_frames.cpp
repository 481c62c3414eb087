#include "app/web/browser_frames.hpp"

#include <emscripten.h>

#include <cstdint>
#include <memory>

#include "device/data_writes.hpp"

namespace renovo::app {

namespace {
void runOne(void* arg) {
  auto* frame = static_cast<std::function<bool()>*>(arg);
  const bool going = (*frame)();
  // The data folder lives in memory; what a frame wrote (a save, a setting) is copied to
  // IndexedDB right after it, so a reload or a closed tab finds it.
  static std::uint64_t stored = 0;
  if (const std::uint64_t writes = device::dataWriteCount(); writes != stored) {
    stored = writes;
    EM_ASM(Module.renovoFlushData(););
  }
  if (going) return;
  // The player closed the game (or the page asked it to stop): nothing more is drawn.
  emscripten_cancel_main_loop();
  EM_ASM(if (Module.onGameStopped) Module.onGameStopped(););
}
}  // namespace

void runBrowserFrames(std::function<bool()> frame) {
  // Kept for the page's life: the loop may call it until the tab goes.
  auto* kept = new std::function<bool()>(std::move(frame));
  emscripten_set_main_loop_arg(runOne, kept, 0, /*simulate_infinite_loop=*/0);
}

}  // namespace renovo::app
