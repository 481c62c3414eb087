// The 2,000-box scene as the game draws it in a window: the game's window, the world's
// frame (the UI, input and the renderer at the Render stage), present, events, no sleep.
// Runs warm-up frames, then measured ones, and prints one summary line that the Godot
// project under bench/peer/boxes/ prints in the same shape, for scripts/compare-boxes.
//
//   renovo_boxes_window [--warmup N] [--frames N] [--screenshot PATH]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/box_scene.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/window/window.hpp"
#include "platform/log.hpp"

namespace renovo {
namespace {

// Standard output carries only the summary line.
struct ErrorLog : LogSink {
  void write(std::string_view line) override { std::cerr << line << "\n"; }
};

struct Args {
  int warmup = 60;
  int frames = 300;
  std::string screenshot;
};

bool parseCount(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseArgs(int argc, char** argv, Args& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--warmup" && hasValue && parseCount(argv[i + 1], args.warmup)) {
      ++i;
    } else if (a == "--frames" && hasValue && parseCount(argv[i + 1], args.frames)) {
      ++i;
    } else if (a == "--screenshot" && hasValue) {
      args.screenshot = argv[++i];
    } else {
      std::cerr << "renovo_boxes_window: bad argument '" << a
                << "'; usage: renovo_boxes_window [--warmup N] [--frames N] [--screenshot PATH]\n";
      return false;
    }
  }
  return true;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int run(const Args& args) {
  setenv("SDL_VIDEODRIVER", "x11", 0);
  std::string error;
  // The window outlives the world: the renderer's GL objects go with the world, first.
  auto window = engine::Window::open({1280, 720, false, "Renovo boxes"}, error);
  if (!window) {
    std::cerr << "renovo_boxes_window: " << error << "\n";
    return 2;
  }
  ErrorLog sink;
  Log::setSink(&sink);
  Log::setCaptureEnabled(false);
  int code = 0;
  {
    engine::World world(RENOVO_SOURCE_DIR "/content", /*simulatedClock=*/false);
    engine::UiSystem::of(world).attachToFrame();
    engine::InputSystem::of(world);
    bench::buildBoxScene(world);
    auto& render = engine::RenderSystem::of(world);
    render.setViewport(window->drawableWidth(), window->drawableHeight());
    render.attach();
    window->pumpEvents(world);

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(args.frames));
    bool open = true;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int i = 0; open && i < args.warmup + args.frames; ++i) {
      world.frame();
      window->present();
      open = window->pumpEvents(world);
      render.setViewport(window->drawableWidth(), window->drawableHeight());
      const auto now = Clock::now();
      if (i >= args.warmup) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    }
    if (!open) {
      std::cerr << "renovo_boxes_window: the window was closed before the last frame\n";
      code = 1;
    } else if (!args.screenshot.empty() && !render.capture(args.screenshot)) {
      code = 1;
    }
    double sum = 0;
    for (double v : ms) sum += v;
    const double mean = ms.empty() ? 0 : sum / static_cast<double>(ms.size());
    std::printf("boxes frames=%zu mean_ms=%.3f median_ms=%.3f\n", ms.size(), mean, median(ms));
    std::fflush(stdout);
  }
  Log::setSink(nullptr);
  return code;
}

}  // namespace
}  // namespace renovo

int main(int argc, char** argv) {
  renovo::Args args;
  if (!renovo::parseArgs(argc, argv, args)) return 2;
  return renovo::run(args);
}
