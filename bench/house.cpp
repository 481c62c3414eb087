// The shipped house (build index 1, as the build generates it) as a player plays in it, the
// first run's tutorial closed: one headless frame of the game's logic with the player
// walking and looking, and one frame rendered at 1280x720 on Mesa's software renderer from
// three places in the house, with its draw calls and frames per second: as it was drawn
// before (the whole view, no depth pass) and as it is now (per room, the rooms the camera
// sees into, the depth pass where it pays, without what nearer walls hide), at render scale
// 1 and 0.5; as it is now with the depth pass fixed off and on; and the hiding's own work
// on the CPU from the same places.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ads/classes.hpp"
#include "bench/virtual_display.hpp"
#include "device/sqlite_settings_store.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/occlusion_culling.hpp"
#include "engine/render/render_system.hpp"
#include "engine/window/window.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/references.hpp"
#include "gameplay/ui_handler.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "platform/rendering.hpp"
#include "platform/services.hpp"
#include "services/classes.hpp"

namespace renovo {
namespace {

struct QuietLog : LogSink {
  void write(std::string_view) override {}
};

// A settings store in a temporary folder, installed for the benchmark's run.
class BenchSession {
 public:
  BenchSession() {
    Log::setSink(&quiet_);
    Log::setCaptureEnabled(false);
    if (!mkdtemp(dir_)) return;
    database_ = std::string(dir_) + "/settings.sqlite";
    store_ = std::make_unique<device::SqliteSettingsStore>(database_);
    saved_ = Services::current();
    Services s = saved_;
    s.settings = store_.get();
    Services::install(s);
    gameplay::registerGameplayClasses();
    ads::registerAdsClasses();
    studio::registerStudioServiceClasses();
  }
  ~BenchSession() {
    if (!store_) return;
    Services::install(saved_);
    store_.reset();
    std::remove(database_.c_str());
    rmdir(dir_);
    Log::setSink(nullptr);
  }
  bool ok() const { return store_ != nullptr; }

 private:
  QuietLog quiet_;
  char dir_[40] = "/tmp/renovo-bench-house-XXXXXX";
  std::string database_;
  std::unique_ptr<device::SqliteSettingsStore> store_;
  Services saved_;
};

// Where the camera stands: the player's position and yaw.
struct Spot {
  const char* label;
  Vec3 position;
  float yaw;
};
const Spot kSpots[] = {
    {"garden, facing the house", {0, 0.92f, -7}, 0},
    {"TV lounge, facing the hall", {-7.5f, 0.92f, 2}, 70},
    {"hall, facing the back", {0, 0.92f, 1.5f}, 0},
};

// Closes the first run's tutorial as its Start button does. False when it is still shown.
bool dismissTutorial() {
  gameplay::UI_Handler* ui = gameplay::UI_Handler::sharedInstance.get();
  if (!ui) return false;
  ui->StartGame();
  return !ui->tutorialPanel || !ui->tutorialPanel->activeSelf();
}

void placePlayer(const Spot& spot) {
  GameObject* player = gameplay::References::sharedInstance->player.get();
  player->transform().setPosition(spot.position);
  player->transform().setEulerAngles({0, spot.yaw, 0});
}

void BM_HouseHeadlessFrame(benchmark::State& state) {
  BenchSession session;
  if (!session.ok()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  engine::World world(RENOVO_SOURCE_DIR "/content");
  if (!world.loadSceneNow(1)) {
    state.SkipWithError("the house scene does not load");
    return;
  }
  world.runFrames(2);
  if (!dismissTutorial()) {
    state.SkipWithError("the tutorial does not close");
    return;
  }
  placePlayer(kSpots[1]);
  // Walking in a circle and looking about: the controller, the aim check and physics all work.
  auto& input = engine::InputSystem::of(world);
  input.setOverride("Vertical", 1);
  input.setOverride("Mouse X", 1);
  for (auto _ : state) world.frame();
}
BENCHMARK(BM_HouseHeadlessFrame)->Unit(benchmark::kMicrosecond);

// Renders the house from a spot until the benchmark has its figure.
void renderHouse(benchmark::State& state, const Spot& spot, bool byRoom, engine::RenderSystem::DepthPass pass,
                 int scalePercent, const std::string& label) {
  if (!display().ok) {
    state.SkipWithError("no display and Xvfb cannot start");
    return;
  }
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("SDL_VIDEODRIVER", "x11", 0);
  // One window for every spot: opening a fresh one per run is not what is measured.
  static std::string error;
  static auto window = engine::Window::open({1280, 720, false, "bench"}, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  BenchSession session;
  if (!session.ok()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  {
    engine::World world(RENOVO_SOURCE_DIR "/content", false);
    if (!world.loadSceneNow(1)) {
      state.SkipWithError("the house scene does not load");
      return;
    }
    auto& render = engine::RenderSystem::of(world);
    render.setViewport(window->drawableWidth(), window->drawableHeight());
    world.runFrames(2);
    if (!dismissTutorial()) {
      state.SkipWithError("the tutorial does not close");
      return;
    }
    render.setDepthPass(pass);
    render.setOcclusionCulling(byRoom);
    render.setRenderScale(static_cast<float>(scalePercent) / 100);
    placePlayer(spot);
    if (!byRoom)
      if (GameObject* rooms = world.find("Room Portals")) rooms->setActive(false);
    world.runFrames(1);
    render.render();  // uploads and text textures
    glFinish();
    for (auto _ : state) {
      render.render();
      glFinish();  // the frame is done only when the software renderer has drawn it
    }
    const auto& stats = render.lastStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["renderers"] = stats.renderers;
    state.counters["roomCulled"] = stats.roomCulled;
    state.counters["occluded"] = stats.occluded;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["coverage"] = stats.coverage;
    state.counters["covered"] = stats.covered;
    state.counters["triangles"] = stats.opaqueTriangles;
    state.counters["shadingCost"] = stats.shadingCost;
    state.counters["depthPass"] = stats.depthPass;
    state.SetLabel(std::string(spot.label) + label);
  }
}

void BM_HouseRenderFrame1280x720(benchmark::State& state) {
  using Pass = engine::RenderSystem::DepthPass;
  const bool now = state.range(1) != 0;
  renderHouse(state, kSpots[state.range(0)], now, now ? Pass::Automatic : Pass::Off, static_cast<int>(state.range(2)),
              now ? ", per room" : ", whole, as before");
}
BENCHMARK(BM_HouseRenderFrame1280x720)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {100, 50}})
    ->ArgNames({"spot", "now", "scalePercent"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The frame as it is now with the depth pass fixed off (0) or on (1), against which the
// automatic choice is checked.
void BM_HouseDepthPass(benchmark::State& state) {
  using Pass = engine::RenderSystem::DepthPass;
  const bool on = state.range(1) != 0;
  renderHouse(state, kSpots[state.range(0)], true, on ? Pass::On : Pass::Off, static_cast<int>(state.range(2)),
              on ? ", per room, depth pass" : ", per room, no depth pass");
}
BENCHMARK(BM_HouseDepthPass)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {100, 50}})
    ->ArgNames({"spot", "depthPass", "scalePercent"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Picking and drawing the occluders and testing every box in view against them, as a
// frame does, from each place; headless, at the window's 16:9.
void BM_HouseOcclusionCulling(benchmark::State& state) {
  BenchSession session;
  if (!session.ok()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  engine::World world(RENOVO_SOURCE_DIR "/content");
  if (!world.loadSceneNow(1)) {
    state.SkipWithError("the house scene does not load");
    return;
  }
  world.runFrames(2);
  placePlayer(kSpots[state.range(0)]);
  world.runFrames(1);
  const Camera* cam = Camera::main();
  if (!cam) {
    state.SkipWithError("no camera");
    return;
  }
  const Mat4 viewProj = cam->projectionMatrix(1280.0f / 720.0f) * cam->viewMatrix();
  const Vec3 eye = cam->transform().position();
  struct Seen {
    std::shared_ptr<Mesh> mesh;
    Mat4 model;
    Bounds box;
    bool opaque;
  };
  std::vector<Seen> seen;
  const engine::Frustum view = engine::Frustum::fromViewProjection(viewProj);
  for (MeshRenderer* r : findObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || !r->mesh() || r->mesh()->indices.empty()) continue;
    const Mat4 model = r->transform().localToWorld();
    const Bounds box = engine::worldBounds(r->mesh()->bounds(), model);
    if (!view.intersects(box)) continue;
    bool opaque = true;
    for (std::size_t s = 0; s < r->mesh()->subMeshes.size(); ++s) {
      const auto m = r->materialForSlot(s);
      opaque = opaque && m && m->color().a >= 1;
    }
    seen.push_back({r->mesh(), model, box, opaque});
  }
  engine::OcclusionCulling culling;
  int hidden = 0;
  for (auto _ : state) {
    culling.begin(viewProj, eye);
    for (const Seen& s : seen)
      if (s.opaque && culling.large(s.box)) culling.offer(s.mesh, s.model, s.box);
    culling.rasterize();
    hidden = 0;
    for (const Seen& s : seen) hidden += culling.hidden(s.box);
    benchmark::DoNotOptimize(hidden);
  }
  state.counters["inView"] = static_cast<double>(seen.size());
  state.counters["occluders"] = static_cast<double>(culling.occluders());
  state.counters["hidden"] = hidden;
  state.SetLabel(kSpots[state.range(0)].label);
}
BENCHMARK(BM_HouseOcclusionCulling)->DenseRange(0, 2)->ArgName("spot")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace renovo
