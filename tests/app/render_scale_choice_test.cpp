/*
 * Checks how the command line and the stored setting together decide the render scale and whether
 * it adapts by itself. Each case fills a shared settings store, parses its arguments into options
 * and hands both to chooseRenderScale.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/render_scale_choice.hpp"
#include "device/sqlite_settings_store.hpp"
#include "engine/render/render_scale.hpp"
#include "platform/log.hpp"

namespace renovo::app {
namespace {

namespace fs = std::filesystem;

TEST(RenderScaleChoice, PlayIsAutomaticUnlessTheOptionOrTheSettingFixesItAndMeasuredRunsDrawAtOne) {
  // The process id in the name keeps test processes that run at the same time off each other's
  // file, and the removal clears a leftover.
  const fs::path path = fs::path(::testing::TempDir()) / ("renovo-scale-choice-" + std::to_string(getpid()) + ".sqlite");
  fs::remove(path);
  device::SqliteSettingsStore store(path.string());
  // The option beats the stored value: 0.7 against a stored 0.5 gives 0.7. A stored value beats
  // the fixed 1 of a script run. A stored value that is no number gives a fixed 1, not automatic.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* stored;  // nullptr: no render_scale stored
    float scale;
    bool automatic;
  } cases[] = {
      {"play", {}, nullptr, 1, true},
      {"play with a stored scale", {}, "0.5", 0.5f, false},
      {"play with a stored full size", {}, "1", 1, false},
      {"play with a bad stored scale", {}, "lots", 1, false},
      {"the option over a stored scale", {"--render-scale", "0.7"}, "0.5", 0.7f, false},
      {"the option at full size", {"--render-scale", "1"}, nullptr, 1, false},
      {"a script", {"--script", "x.play"}, nullptr, 1, false},
      {"a screenshot", {"--screenshot", "x.png"}, nullptr, 1, false},
      {"counted frames", {"--frames", "10"}, nullptr, 1, false},
      {"a script with a stored scale", {"--script", "x.play"}, "0.5", 0.5f, false},
      {"auto in a script", {"--render-scale", "auto", "--script", "x.play"}, nullptr, 1, true},
      {"auto over a stored scale", {"--render-scale", "auto"}, "0.5", 1, true},
  };
  for (const Case& c : cases) {
    // The store lives through the whole loop, so a case without a value has to delete the one left
    // by the case before it.
    if (c.stored) store.setString(engine::kRenderScaleKey, c.stored);
    else store.deleteKey(engine::kRenderScaleKey);
    AppOptions o;
    std::ostringstream out, err;
    // A result of -1 means that the arguments were accepted and the program may go on.
    ASSERT_EQ(parseArguments(c.args, o, out, err), -1) << c.what << err.str();
    const RenderScaleChoice choice = chooseRenderScale(o, &store);
    EXPECT_EQ(choice.scale, c.scale) << c.what;
    EXPECT_EQ(choice.automatic, c.automatic) << c.what;
  }
  // Without a settings store, as when the data folder cannot be used.
  AppOptions play;
  EXPECT_TRUE(chooseRenderScale(play, nullptr).automatic);
  fs::remove(path);
}

}  // namespace
}  // namespace renovo::app
