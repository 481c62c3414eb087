/*
 * Checks from scripts when a requested scene change takes place. The request leaves the current
 * scene alive, and the new scene is there after one more frame. The same script runs with a button
 * press and with a direct call as the source of the request.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/script/script_runner.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "support/scene_switcher.hpp"

namespace renovo::test {
namespace {

struct ScriptedAsk {
  const char* name;
  const char* command;  // a line that makes the menu ask for the house
};
void PrintTo(const ScriptedAsk& c, std::ostream* os) { *os << c.name; }

class ScriptedSceneSwitch : public ::testing::TestWithParam<ScriptedAsk> {
 protected:
  void SetUp() override {
    // The trail and the captured log outlive a single test, so entries from an earlier one have to
    // go first.
    trail().clear();
    Log::clearCapture();
    Recorder::staticClass();
    SceneSwitcher::staticClass();
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/switching");
  }
  std::unique_ptr<engine::World> world;
};

TEST_P(ScriptedSceneSwitch, TheSwitchComesAfterTheNextFrameAndTheCallerLivesUntilThen) {
  app::ScriptRunner runner(*world);
  // The first expect runs before a frame does, so Menu must still exist with one request counted.
  // After one frame Menu is gone and House is there.
  const std::string script = std::string("scene 1\n") + GetParam().command +
                             "\nexpect Menu SceneSwitcher.requests 1\n"
                             "frames 1\n"
                             "expect-none Menu\n"
                             "expect House Recorder.label house\n";
  const app::ScriptResult r = runner.runText(script, "switch.play");
  EXPECT_TRUE(r.passed()) << r.message;
  EXPECT_EQ(world->activeScene()->buildIndex(), 2);
}

INSTANTIATE_TEST_SUITE_P(Commands, ScriptedSceneSwitch,
                         ::testing::Values(ScriptedAsk{"Press", "press Canvas/Play"},
                                           ScriptedAsk{"Call", "call Menu SceneSwitcher.Switch"}),
                         [](const auto& c) { return std::string(c.param.name); });

// This is a plain test on a fixture with parameters, so it must not call GetParam.
TEST_F(ScriptedSceneSwitch, AButtonRunsItsWholeCallbackListWhenTheFirstEntryAsksForAScene) {
  app::ScriptRunner runner(*world);
  const app::ScriptResult r = runner.runText("scene 1\npress Canvas/Play\n", "press.play");
  ASSERT_TRUE(r.passed()) << r.message;
  // The entry can only come from a callback that ran, so asking for a scene must not cut the
  // button's list short.
  EXPECT_NE(std::find(trail().begin(), trail().end(), "play.Ping"), trail().end());
}

}  // namespace
}  // namespace renovo::test
