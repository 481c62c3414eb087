/*
 * Checks how controller JSON is parsed, validated and loaded as a named resource. Parsing throws a
 * runtime_error with a reason when the text is broken, while loading through Resources turns the
 * same error into a log line and an empty result. The load tests need a World built first, since
 * it supplies the content folder that names are looked up in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/controller.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"

namespace renovo::test {
namespace {

TEST(AnimatorControllerFile, BrokenControllersAreRefusedWithAReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The rows go from the outer form inwards: the JSON itself, states, transitions, then tracks and
  // keys. The track rows include a valid state, so the clip is the only thing that can be refused.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "must be a JSON object"},
      {R"({"states": []})", "\"states\" must be a non-empty array"},
      {R"({"states": [{"name": "a", "clip": "x"}]})", "unknown clip \"x\""},
      {R"({"states": [{"name": "a"}, {"name": "a"}]})", "appears twice"},
      {R"({"states": [{"name": "a"}], "defaultState": "b"})", "default state \"b\""},
      {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "c", "trigger": "t"}]})", "unknown state \"c\""},
      {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]})", "needs a trigger"},
      {R"({"clips": {"c": {"tracks": [{"property": "colour", "keys": [{"time": 0, "value": 1}]}]}}, "states": [{"name": "a"}]})",
       "is not position"},
      {R"({"clips": {"c": {"tracks": [{"property": "euler", "keys": [{"time": 0, "value": [1, 2]}]}]}}, "states": [{"name": "a"}]})",
       "must be [x, y, z]"},
      {R"({"clips": {"c": {"tracks": [{"property": "euler", "keys": []}]}}, "states": [{"name": "a"}]})",
       "non-empty \"keys\""},
      {R"({"clips": {"c": {"tracks": [{"property": "scale", "keys": [{"time": -1, "value": [1, 1, 1]}]}]}}, "states": [{"name": "a"}]})",
       "must not be negative"},
  };
  for (const Case& c : cases) {
    try {
      AnimatorController::parse(c.text);
      // Reached only when parse returns, which is the failure here; ADD_FAILURE does not throw, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// The keys are given as 2 then 0 and no length is stated, so both the order and the length of 2
// must come from parsing.
TEST(AnimatorControllerFile, KeysAreSortedAndTheLengthIsTheLastKey) {
  auto c = AnimatorController::parse(R"({
    "clips": {"c": {"tracks": [{"property": "position",
      "keys": [{"time": 2, "value": [4, 0, 0]}, {"time": 0, "value": [0, 0, 0]}]}]}},
    "states": [{"name": "a", "clip": "c"}]})");
  ASSERT_EQ(c->clips.size(), 1u);
  const auto& track = c->clips[0].tracks[0];
  EXPECT_EQ(c->clips[0].length, 2);
  // Halfway between the keys, 4 * 1 / 2 = 2. Times outside the range are held at the nearest key
  // instead of being extended, hence 0 and 4 below.
  EXPECT_EQ(track.sample(1).x, 2);
  EXPECT_EQ(track.sample(-1).x, 0);
  EXPECT_EQ(track.sample(5).x, 4);
}

TEST(AnimatorControllerFile, TheShippedControllersLoadByNameAndOfferTheGamesTriggers) {
  engine::World world(RENOVO_SOURCE_DIR "/content");
  struct Case {
    const char* name;
    std::set<std::string> triggers;
  };
  for (const Case& c : {Case{"door", {"opening", "closing"}}, Case{"toolbar", {"showtools", "hidetools"}},
                        Case{"tool_working", {"working"}}, Case{"prop_open", {}}}) {
    auto controller = Resources::load<AnimatorController>(c.name);
    ASSERT_TRUE(controller) << c.name;
    // Whole sets are compared, so an extra trigger fails as well as a missing one; prop_open must
    // have none.
    EXPECT_EQ(controller->triggerNames, c.triggers) << c.name;
  }
}

TEST(AnimatorControllerFile, AMissingOrBrokenFileIsOneLogLine) {
  const std::string dir = testing::TempDir() + "/anim_content";
  std::filesystem::create_directories(dir + "/animations");
  {
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the world reads it.
    std::ofstream(dir + "/animations/bad.json") << R"({"states": 3})";
  }
  engine::World world(dir);
  Log::clearCapture();
  EXPECT_FALSE(Resources::load<AnimatorController>("nothing"));
  EXPECT_FALSE(Resources::load<AnimatorController>("bad"));
  // The two failures read differently: a missing file is reported as not found, a broken one
  // carries the parser's reason.
  EXPECT_EQ(Log::captured(), (std::vector<std::string>{
                                 "Resource not found: animations/nothing",
                                 "Resource animations/bad could not be loaded: \"states\" must be a non-empty array"}));
}

}  // namespace
}  // namespace renovo::test
