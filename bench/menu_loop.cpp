// The longest frame of game logic over the player's round: the main menu, play, the
// loading screen, the game scene, save, home and the menu again, headless on the game's
// content, as the player would press through it. The frames that load a scene (the game
// scene's first, which also reads the save; the menu's after home) and the one that saves
// have a budget of their own and are left out; every other frame counts.
//
//   longest_ms   the longest counted frame, in milliseconds (the target: 4 ms or less)
//   longest_cpu_ms  the most main-thread time a counted frame took: on a busy machine
//                the wall time also holds other programs' turns
//   p99_ms       the 99th percentile of the counted frames
//   over_4ms     how many counted frames took longer than 4 ms
//   label        the five longest counted frames: time, part of the round, frame number
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/options.hpp"
#include "app/session.hpp"
#include "device/default_services.hpp"
#include "engine/core/world.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"

namespace renovo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Frame {
  double ms;
  double cpuMs;  // the main thread's own time: what is left without other programs' share
  const char* part;
  std::int64_t number;  // the world's frame count
};

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class Round {
 public:
  explicit Round(app::AppSession& session) : session_(session), world_(session.world()) {}

  // One frame, with whatever was pressed just before it; `counted` false for a frame that
  // loads a scene or saves. A frame in which the active scene changed is a load too.
  void frame(const char* part, bool counted = true) {
    const Scene* before = world_.activeScene();
    const auto start = pressedAt_.value_or(Clock::now());
    const double cpuStart = pressedCpu_.value_or(threadCpuMs());
    world_.frame();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double cpuMs = threadCpuMs() - cpuStart;
    pressedAt_.reset();
    pressedCpu_.reset();
    if (counted && world_.activeScene() == before) frames.push_back({ms, cpuMs, part, world_.clock().frame});
  }
  void run(double seconds, const char* part) {
    const double end = world_.clock().gameTime + seconds;
    while (world_.clock().gameTime < end - 1e-9) frame(part);
  }
  // A button press between frames is part of the next frame's work, as a pointer's is.
  bool press(const std::string& path) {
    GameObject* o = world_.find(path);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (!b || !o->activeInHierarchy()) return false;
    if (!pressedAt_) {
      pressedAt_ = Clock::now();
      pressedCpu_ = threadCpuMs();
    }
    return b->press();
  }
  void closeAnyAd() {
    auto& ads = session_.services().adNetwork;
    if (ads.adOnScreen()) ads.closeAd();
  }
  bool waitForBuilds() { return world_.waitForSceneBuilds(60); }
  bool inScene(const std::string& name) const { return world_.activeScene()->name() == name; }

  std::vector<Frame> frames;

 private:
  app::AppSession& session_;
  engine::World& world_;
  std::optional<Clock::time_point> pressedAt_;
  std::optional<double> pressedCpu_;
};

// One round from the menu back to the menu; false when the content did not behave.
bool playRound(Round& round, std::string& failure) {
  round.run(1.5, "menu");
  if (!round.press("Canvas/Buttons/Play")) return failure = "no play button", false;
  round.frame("menu: play");
  round.closeAnyAd();
  // The game scene builds on another thread; simulated frames would outrun it, so it is
  // let finish first, as a real clock's frames would.
  round.frame("loading screen");
  if (!round.waitForBuilds()) return failure = "the game scene takes over a minute to build", false;
  // The loading screen: its 10 s minimum, then the game scene replaces the menu.
  for (int i = 0; i < 60 * 30 && !round.inScene("GamePlay"); ++i) round.frame("loading screen");
  if (!round.inScene("GamePlay")) return failure = "the game scene never came", false;
  round.frame("game");
  round.press("Canvas/Tutorial/Start");
  round.run(3, "game");
  if (!round.press("Canvas/Save")) return failure = "no save button", false;
  round.frame("save", /*counted=*/false);
  round.run(3.5, "game after save");
  round.closeAnyAd();
  round.run(0.5, "game after save");
  if (!round.press("Canvas/Pause")) return failure = "no pause button", false;
  round.frame("pause");
  round.closeAnyAd();
  if (!round.press("Canvas/Pause Panel/Home")) return failure = "no home button", false;
  round.frame("home", /*counted=*/false);
  for (int i = 0; i < 10 && !round.inScene("MainMenu"); ++i) round.frame("home", false);
  if (!round.inScene("MainMenu")) return failure = "home did not reach the menu", false;
  return true;
}

void BM_MenuGameSaveHomeLongestFrame(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("renovo-bench-round-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  app::AppOptions options;
  options.headless = true;
  options.contentDir = RENOVO_SOURCE_DIR "/content";
  options.dataDir = (dir / "data").string();
  options.logPath = (dir / "renovo.log").string();
  std::ostringstream err;
  Log::setCaptureEnabled(false);
  {
    auto session = app::AppSession::open(options, /*simulatedClock=*/true, err);
    if (!session) {
      state.SkipWithError(err.str().c_str());
      return;
    }
    if (!session->world().loadSceneNow(0)) {
      state.SkipWithError("the menu scene does not load");
      return;
    }
    Round round(*session);
    std::string failure;
    for (auto _ : state) {
      if (!playRound(round, failure)) {
        state.SkipWithError(failure.c_str());
        break;
      }
    }
    std::vector<Frame>& frames = round.frames;
    if (!frames.empty()) {
      const auto longest = std::max_element(frames.begin(), frames.end(),
                                            [](const Frame& a, const Frame& b) { return a.ms < b.ms; });
      state.counters["longest_ms"] = longest->ms;
      state.counters["longest_cpu_ms"] =
          std::max_element(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) {
            return a.cpuMs < b.cpuMs;
          })->cpuMs;
      // The five longest, to find where the time goes.
      std::vector<Frame> slowest = frames;
      std::sort(slowest.begin(), slowest.end(), [](const Frame& a, const Frame& b) { return a.ms > b.ms; });
      slowest.resize(std::min<std::size_t>(slowest.size(), 5));
      std::string label = "longest:";
      for (const Frame& f : slowest) {
        char line[96];
        std::snprintf(line, sizeof line, " %.1f ms (cpu %.1f) %s, frame %lld;", f.ms, f.cpuMs, f.part,
                      static_cast<long long>(f.number));
        label += line;
      }
      state.SetLabel(label);
      std::vector<double> ms;
      for (const Frame& f : frames) ms.push_back(f.ms);
      std::sort(ms.begin(), ms.end());
      state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
      state.counters["frames"] = static_cast<double>(frames.size());
      state.counters["over_4ms"] = static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 4; }));
    }
  }
  Log::setCaptureEnabled(true);
  fs::remove_all(dir);
}
BENCHMARK(BM_MenuGameSaveHomeLongestFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace renovo
