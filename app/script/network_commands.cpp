// The script command that waits for the network: `wait-network S`. Headless frames run
// on a simulated clock far ahead of any real transfer, so a script that checks what an
// answer did first lets the answers arrive.
#include <chrono>
#include <thread>

#include "app/script/script_numbers.hpp"
#include "app/script/script_runner.hpp"
#include "platform/services.hpp"

namespace renovo::app {

namespace {

std::vector<std::string> inFlight() {
  std::vector<std::string> out;
  if (HttpClient* http = Services::current().http)
    for (const std::string& address : http->inFlight()) out.push_back("request " + address);
  if (ImageDownloader* images = Services::current().images)
    for (const std::string& source : images->inFlight()) out.push_back("picture " + source);
  return out;
}

void waitNetwork(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "S, seconds of real time at most");
  const double seconds = numberArg(ctx, args[0], 0, 3600, "a number of seconds from 0 to 3600");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const std::vector<std::string> busy = inFlight();
    if (busy.empty()) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      std::string names;
      for (const std::string& b : busy) names += (names.empty() ? "" : ", ") + b;
      ctx.fail("still in flight after " + args[0].text + " s: " + names);
    }
    ctx.runFrames(1);
    // Leaves the transfers the machine's time rather than spinning frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

void registerNetworkCommands(ScriptRunner& runner) { runner.addCommand("wait-network", waitNetwork); }

}  // namespace renovo::app
