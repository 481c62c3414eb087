#include "app/web/browser_frames.hpp"

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/script/script_runner.hpp"
#include "device/data_writes.hpp"

namespace renovo::app {

namespace {
engine::World* pageWorld = nullptr;

void runOne(void* arg) {
  auto* frame = static_cast<std::function<bool()>*>(arg);
  const bool going = (*frame)();
  // For the page's figures: when the first frame was drawn, and how many since.
  EM_ASM({
    const timing = window.renovoTiming || (window.renovoTiming = {});
    if (!("firstFrame" in timing)) timing.firstFrame = performance.now();
    timing.frames = (timing.frames || 0) + 1;
  });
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
  pageWorld = nullptr;
  EM_ASM(if (Module.onGameStopped) Module.onGameStopped(););
}
}  // namespace

void runBrowserFrames(engine::World& world, std::function<bool()> frame) {
  pageWorld = &world;
  // Kept for the page's life: the loop may call it until the tab goes.
  auto* kept = new std::function<bool()>(std::move(frame));
  emscripten_set_main_loop_arg(runOne, kept, 0, /*simulate_infinite_loop=*/0);
}

}  // namespace renovo::app

extern "C" EMSCRIPTEN_KEEPALIVE const char* renovo_run_script(const char* text) {
  static std::string answer;
  if (!renovo::app::pageWorld) {
    answer = "the game is not running";
    return answer.c_str();
  }
  renovo::app::ScriptRunner runner(*renovo::app::pageWorld);
  const renovo::app::ScriptResult result = runner.runText(text ? text : "");
  answer = result.passed() ? std::string() : result.message;
  return answer.c_str();
}
