// Window mode: the world on a real clock, drawn every frame into an SDL2 window with a
// GL ES 3 context, fed by the window's events.
#include "app/window_mode.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/headless.hpp"
#include "app/heap_tuning.hpp"
#include "app/overlay/ad_views.hpp"
#include "app/overlay/unsaved_notice.hpp"
#include "app/render_scale_choice.hpp"
#include "app/session.hpp"
#include "app/stop_signals.hpp"
#include "app/web/browser_frames.hpp"
#include "device/default_services.hpp"
#include "device/file_log_sink.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/frame_time_stats.hpp"
#include "engine/render/render_scale_governor.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/window/window.hpp"
#include "platform/log.hpp"
#include "platform/services.hpp"

namespace renovo::app {

namespace {
// Keeps the log in the data folder's logs/ for the run, so that the terminal holds only the
// program's own messages; --log names a file of the player's choosing instead.
class WindowLog {
 public:
  explicit WindowLog(const AppOptions& options) {
    if (kBrowser || !options.logPath.empty()) return;  // a browser's log is its console
    const std::string folder = (std::filesystem::path(options.dataDir) / "logs").string();
    std::string error;
    sink_ = device::RotatingLogSink::open(folder, error);
    if (!sink_) {
      std::cerr << "renovo: the log stays on standard output: " << error << "\n";
      return;
    }
    Log::setSink(sink_.get());
    std::cerr << "renovo: the log goes to " << sink_->path() << "\n";
  }
  ~WindowLog() {
    if (sink_) Log::setSink(nullptr);
  }
  WindowLog(const WindowLog&) = delete;
  WindowLog& operator=(const WindowLog&) = delete;

 private:
  std::unique_ptr<device::RotatingLogSink> sink_;
};

// How long each frame's work took (drawing and showing it, not the wait to keep the pace),
// the automatic scale fed with it, and the summary logged at the end of the run.
class FramePace {
 public:
  FramePace(engine::RenderSystem& render, const RenderScaleChoice& choice) : render_(render) {
    render_.setRenderScale(choice.scale);
    if (choice.automatic) governor_.emplace();
  }
  // The next frame's work starts now.
  void start() { start_ = std::chrono::steady_clock::now(); }
  // The frame is shown; the next one's work starts now.
  void shown() {
    const auto now = std::chrono::steady_clock::now();
    const double took = std::chrono::duration<double>(now - start_).count();
    start_ = now;
    all_.add(took);
    atScale_.add(took);
    if (!governor_) return;
    const float scale = governor_->frame(took);
    if (scale == render_.renderScale()) return;
    render_.setRenderScale(scale);
    atScale_.clear();
  }
  void logSummary() const {
    if (all_.count() == 0) return;
    char scale[48];
    std::snprintf(scale, sizeof scale, "render scale %g (%s)", static_cast<double>(render_.renderScale()),
                  governor_ ? "automatic" : "fixed");
    std::string line = "Frame times: " + all_.describe() + ", " + scale;
    if (atScale_.count() != all_.count()) line += "; at the last scale: " + atScale_.describe();
    log(line);
  }

 private:
  engine::RenderSystem& render_;
  std::optional<engine::RenderScaleGovernor> governor_;
  engine::FrameTimeStats all_, atScale_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// What the frames use, let go last member first; on the heap, since a browser runs the
// frames after runWindowMode has returned.
struct WindowPlay {
  // The window outlives the session: the renderer's GL objects go with the world, first.
  std::unique_ptr<engine::Window> window;
  // Before the session, so it is let go after the session's last line.
  std::optional<WindowLog> windowLog;
  std::unique_ptr<AppSession> session;
  std::optional<AdViews> adViews;
  std::optional<FramePace> pace;
};
}  // namespace

int runWindowMode(const AppOptions& options) {
  std::string error;
  tuneHeapForFrames();
  auto play = std::make_shared<WindowPlay>();
  auto& window = play->window;
  window = engine::Window::open({options.windowWidth, options.windowHeight, options.fullscreen, "Renovo"}, error);
  if (!window) {
    std::cerr << "renovo: " << error << "; run with --headless to play without a window\n";
    return 2;
  }
  play->windowLog.emplace(options);
  auto& session = play->session;
  session = AppSession::open(options, /*simulatedClock=*/false, std::cerr);
  if (!session) return 1;
  engine::World& world = session->world();
  // The UI hands touches to the on-screen controls before the input system reads them.
  engine::UiSystem::of(world).attachToFrame();
  engine::InputSystem::of(world);
  // Sound only where a player can hear it; without a device it stays silent and recorded.
  engine::AudioSystem::of(world).useDevice();
  engine::RenderSystem* render = nullptr;
  try {
    render = &engine::RenderSystem::of(world);
  } catch (const std::exception& e) {
    std::cerr << "renovo: the renderer cannot start: " << e.what() << "\n";
    return 1;
  }
  render->setViewport(window->drawableWidth(), window->drawableHeight());
  auto& pace = play->pace.emplace(*render, chooseRenderScale(options, Services::current().settings));
  render->attach();
  if (!session->storageNotice().empty()) showUnsavedNotice(world, session->storageNotice());
  // A player sees the ads and the rating dialog, and closes them.
  device::DeviceServices& device = session->services();
  device.review.setDialogsStayOpen(true);
  play->adViews.emplace(device.adNetwork, device.review).attach(world);
  clearStopRequest();
  installStopSignals();

  // After each frame: show it, then take the events that came meanwhile.
  auto afterFrame = [&, render] {
    window->present();
    const bool open = window->pumpEvents(world);
    render->setViewport(window->drawableWidth(), window->drawableHeight());
    pace.shown();
    return open && !stopRequested();
  };
  auto finish = [&](int code) {
    pace.logSummary();
    return code;
  };

  if (!options.scriptPath.empty()) {
    window->pumpEvents(world);
    pace.start();
    const int code = playScriptFile(world, options.scriptPath, afterFrame, std::cerr);
    if (!options.screenshotPath.empty() && !render->capture(options.screenshotPath)) return finish(1);
    return finish(code);
  }

  Log::setCaptureEnabled(false);
  if (!world.loadSceneNow(0)) {
    std::cerr << "renovo: build-list scene 0 could not be loaded (the log says why)\n";
    return 1;
  }
  window->pumpEvents(world);
  if constexpr (kBrowser) {
    // The page runs the frames, one an animation frame, and keeps what they use.
    runBrowserFrames(world, [play, &world, &pace, afterFrame] {
      pace.start();
      world.frame();
      return afterFrame();
    });
    return 0;
  }
  const bool counted = options.frames >= 0;
  const auto step =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 60));
  auto next = std::chrono::steady_clock::now();
  pace.start();
  for (std::int64_t i = 0; !counted || i < options.frames; ++i) {
    world.frame();
    if (counted && i + 1 == options.frames && !options.screenshotPath.empty()) {
      if (!render->capture(options.screenshotPath)) return finish(1);
      break;
    }
    if (!afterFrame()) break;
    // Without vertical sync (a virtual display), keep to 60 frames a second.
    if (!counted) {
      next += step;
      const auto now = std::chrono::steady_clock::now();
      if (next < now) next = now;
      std::this_thread::sleep_until(next);
      pace.start();
    }
  }
  if (counted && options.frames == 0 && !options.screenshotPath.empty() && !render->capture(options.screenshotPath))
    return finish(1);
  return finish(0);
}

}  // namespace renovo::app
