// Rendered frames on Mesa's software renderer on a virtual display: 2,000 lit boxes with
// a UI on top, the UI of 60 items alone, and the showcase scene; the UI's layout pass and
// hit test alone, headless.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "bench/box_scene.hpp"
#include "bench/virtual_display.hpp"
#include "app/session.hpp"
#include "engine/render/render_system.hpp"
#include "engine/core/screen.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/window/window.hpp"
#include "engine/core/world.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "platform/rendering.hpp"
#include "platform/ui.hpp"

namespace renovo {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<engine::Window> benchWindow(benchmark::State& state, int width, int height) {
  if (!display().ok) {
    state.SkipWithError("no display and Xvfb cannot start");
    return nullptr;
  }
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("SDL_VIDEODRIVER", "x11", 0);
  std::string error;
  // A loaded machine's virtual display now and then turns a connection away: try again.
  std::unique_ptr<engine::Window> window;
  for (int attempt = 0; attempt < 5 && !window; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    window = engine::Window::open({width, height, false, "bench"}, error);
  }
  if (!window) state.SkipWithError(error.c_str());
  return window;
}

void renderBoxes(benchmark::State& state, engine::RenderSystem::DepthPass pass) {
  auto window = benchWindow(state, 1280, 720);
  if (!window) return;
  Log::setCaptureEnabled(false);
  {
    engine::World world(RENOVO_SOURCE_DIR "/content", false);
    bench::buildBoxScene(world);
    auto& render = engine::RenderSystem::of(world);
    render.setViewport(window->drawableWidth(), window->drawableHeight());
    render.setDepthPass(pass);
    render.render();  // uploads and text textures
    glFinish();
    for (auto _ : state) {
      render.render();
      glFinish();  // the frame is done only when the software renderer has drawn it
    }
    state.counters["drawCalls"] = render.lastStats().drawCalls;
    state.counters["culled"] = render.lastStats().culled;
    state.counters["occluded"] = render.lastStats().occluded;
    state.counters["uiItems"] = render.lastStats().uiItems;
    state.counters["coverage"] = render.lastStats().coverage;
    state.counters["covered"] = render.lastStats().covered;
    state.counters["triangles"] = render.lastStats().opaqueTriangles;
    state.counters["shadingCost"] = render.lastStats().shadingCost;
    state.counters["depthPass"] = render.lastStats().depthPass;
  }
}

void BM_RenderFrame2000BoxesWithUi(benchmark::State& state) {
  renderBoxes(state, engine::RenderSystem::DepthPass::Automatic);
}
BENCHMARK(BM_RenderFrame2000BoxesWithUi)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the depth pass fixed off (0) or on (1), against which the automatic choice
// is checked.
void BM_RenderBoxesDepthPass(benchmark::State& state) {
  renderBoxes(state, state.range(0) != 0 ? engine::RenderSystem::DepthPass::On : engine::RenderSystem::DepthPass::Off);
}
BENCHMARK(BM_RenderBoxesDepthPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The UI pass alone: no camera, so the frame is a clear and the 60 items.
void BM_RenderUi60Items(benchmark::State& state) {
  auto window = benchWindow(state, 1280, 720);
  if (!window) return;
  Log::setCaptureEnabled(false);
  {
    engine::World world(RENOVO_SOURCE_DIR "/content", false);
    world.newEmptyScene("bench");
    bench::buildUi(world, 20);
    auto& render = engine::RenderSystem::of(world);
    render.setViewport(window->drawableWidth(), window->drawableHeight());
    render.render();
    glFinish();
    for (auto _ : state) {
      render.render();
      glFinish();
    }
    state.counters["drawCalls"] = render.lastStats().drawCalls;
    state.counters["uiItems"] = render.lastStats().uiItems;
  }
}
BENCHMARK(BM_RenderUi60Items)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole frame of the shipped showcase scene (build-list scene 0) at 1280 x 720, the 3D
// view drawn at the argument's percentage of that (the render scale).
void BM_RenderShowcaseFrame(benchmark::State& state) {
  auto window = benchWindow(state, 1280, 720);
  if (!window) return;
  Log::setCaptureEnabled(false);
  const fs::path data = fs::temp_directory_path() / ("renovo-bench-" + std::to_string(getpid()));
  {
    app::AppOptions options;
    options.contentDir = RENOVO_SOURCE_DIR "/content";
    options.dataDir = data.string();
    std::ostringstream err;
    auto session = app::AppSession::open(options, /*simulatedClock=*/true, err);
    if (!session || !session->world().loadSceneNow(0)) {
      state.SkipWithError(("the showcase cannot be loaded: " + err.str()).c_str());
      return;
    }
    engine::World& world = session->world();
    auto& render = engine::RenderSystem::of(world);
    render.setViewport(window->drawableWidth(), window->drawableHeight());
    render.setRenderScale(static_cast<float>(state.range(0)) / 100.0f);
    render.attach();
    world.frame();
    glFinish();
    for (auto _ : state) {
      world.frame();
      glFinish();
    }
    state.counters["drawCalls"] = render.lastStats().drawCalls;
  }
  fs::remove_all(data);
}
BENCHMARK(BM_RenderShowcaseFrame)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UiLayoutHeadless(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world(RENOVO_SOURCE_DIR "/content");
  world.newEmptyScene("bench");
  bench::buildUi(world, static_cast<int>(state.range(0)));
  std::size_t items = 0;
  for (auto _ : state) {
    auto list = engine::buildUiDrawList();
    items = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_UiLayoutHeadless)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_UiHitTestHeadless(benchmark::State& state) {
  Log::setCaptureEnabled(false);
  engine::World world(RENOVO_SOURCE_DIR "/content");
  world.newEmptyScene("bench");
  bench::buildUi(world, 200);
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::hitTest({100, 700}));
}
BENCHMARK(BM_UiHitTestHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace renovo
