#include "app/headless.hpp"

#include <chrono>
#include <iostream>
#include <thread>

#include "app/overlay/ad_views.hpp"
#include "app/script/script_runner.hpp"
#include "app/session.hpp"
#include "app/stop_signals.hpp"
#include "device/default_services.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"

namespace renovo::app {

int playScriptFile(engine::World& world, const std::string& path, std::function<bool()> frameHook,
                   std::ostream& report) {
  ScriptRunner runner(world);
  runner.setFrameHook(std::move(frameHook));
  const ScriptResult r = runner.runFile(path);
  if (r.passed()) report << "renovo: " << path << " held (" << r.commands << " commands, " << r.frames << " frames)\n";
  else report << "renovo: " << r.message << "\n";
  return r.exitCode();
}

int runHeadless(const AppOptions& options) {
  auto session = AppSession::open(options, true, std::cerr);
  if (!session) return 1;
  engine::World& world = session->world();
  // The ads' views are there headless too: what they cover cannot be pressed.
  AdViews adViews(session->services().adNetwork, session->services().review);
  adViews.attach(world);
  clearStopRequest();
  installStopSignals();
  if (!options.scriptPath.empty())
    return playScriptFile(
        world, options.scriptPath, [] { return !stopRequested(); }, std::cerr);

  // Nobody reads the capture in an open-ended run.
  Log::setCaptureEnabled(false);
  if (!world.loadSceneNow(0)) {
    std::cerr << "renovo: build-list scene 0 could not be loaded (the log says why)\n";
    return 1;
  }
  // Until stopped, frames keep to the step in real time so an idle run does not take a
  // whole core; a counted run goes as fast as it can.
  const bool paced = options.frames < 0;
  if (paced) log("Running headless on scene " + world.activeScene()->name() + "; stop with Ctrl+C");
  auto next = std::chrono::steady_clock::now();
  std::int64_t i = 0;
  for (; (options.frames < 0 || i < options.frames) && !stopRequested(); ++i) {
    world.frame();
    if (paced) {
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(world.clock().step));
      const auto now = std::chrono::steady_clock::now();
      if (next < now) next = now;
      std::this_thread::sleep_until(next);
    }
  }
  if (stopRequested()) log("Stopped after " + std::to_string(i) + " frames");
  return 0;
}

}  // namespace renovo::app
