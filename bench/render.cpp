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

void buildUi(engine::World& world, int rows) {
  Scene& scene = *world.activeScene();
  GameObject* canvas = world.createObject("Canvas", scene);
  canvas->addComponent<Canvas>();
  canvas->addComponent<CanvasHitTester>();
  auto* scaler = canvas->addComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  for (int i = 0; i < rows; ++i) {
    GameObject* panel = world.createObject("Row" + std::to_string(i), scene, &canvas->transform());
    auto* l = panel->addComponent<RectLayout>();
    l->anchorMin = {0, 1};
    l->anchorMax = {0.3f, 1};
    l->pivot = {0, 1};
    l->anchoredPosition = {10, -10.0f - 34.0f * static_cast<float>(i % 20)};
    l->sizeDelta = {0, 30};
    panel->addComponent<Image>()->color = Color(0, 0, 0, 0.4f);
    panel->addComponent<Button>();
    GameObject* label = world.createObject("Label", scene, &panel->transform());
    label->addComponent<RectLayout>()->stretchToParent();
    auto* t = label->addComponent<Text>();
    t->text = "Item " + std::to_string(i % 20);
    t->fontSize = 20;
    t->color = Color::white();
    GameObject* fill = world.createObject("Fill", scene, &panel->transform());
    auto* fl = fill->addComponent<RectLayout>();
    fl->anchorMin = fl->anchorMax = {1, 0.5f};
    fl->sizeDelta = {24, 24};
    auto* img = fill->addComponent<Image>();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->setFillAmount(0.1f + 0.04f * static_cast<float>(i % 20));
  }
}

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
    Scene& scene = world.newEmptyScene("bench");
    GameObject* cam = world.createObject("Camera", scene);
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    cam->transform().setPosition({0, 12, -40});
    cam->transform().setLocalEulerAngles({20, 0, 0});
    world.createObject("Sun", scene)->addComponent<Light>()->transform().setLocalEulerAngles({50, -30, 0});
    auto box = Mesh::primitive("box");
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 8; ++i) {
      mats.push_back(std::make_shared<Material>(Shader::find("Standard")));
      mats.back()->setColor(Color(0.2f + 0.1f * static_cast<float>(i), 0.5f, 0.9f - 0.1f * static_cast<float>(i), 1));
    }
    for (int i = 0; i < 2000; ++i) {
      GameObject* o = world.createObject("Box" + std::to_string(i), scene);
      o->transform().setPosition({static_cast<float>(i % 50) * 1.6f - 40, 0.5f, static_cast<float>(i / 50) * 1.6f});
      auto* r = o->addComponent<MeshRenderer>();
      r->setMesh(box);
      r->setSharedMaterial(mats[static_cast<std::size_t>(i) % mats.size()]);
    }
    buildUi(world, 20);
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
    buildUi(world, 20);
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
  buildUi(world, static_cast<int>(state.range(0)));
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
  buildUi(world, 200);
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::hitTest({100, 700}));
}
BENCHMARK(BM_UiHitTestHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace renovo
