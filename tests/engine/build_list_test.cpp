/*
 * Builds a World on a scratch directory and checks how it reads build.json. A file that is present
 * but malformed must throw with a one-line message that starts with its path, whereas an absent
 * file gives a world with no scenes and a stored reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "app/binary_support.hpp"
#include "engine/core/world.hpp"
#include "platform/scene.hpp"

namespace renovo::test {
namespace {

struct BrokenList {
  const char* name;
  const char* text;  // build.json as written
  const char* says;  // what the message says after "PATH: "; empty: only that it is one line
};
// Lets GoogleTest print a failing case by name instead of dumping the struct's bytes.
void PrintTo(const BrokenList& c, std::ostream* os) { *os << c.name; }

class BrokenBuildList : public ::testing::TestWithParam<BrokenList> {
 protected:
  ScratchDir scratch;
};

TEST_P(BrokenBuildList, StopsTheWorldWithOneLineNamingTheFile) {
  writeText(scratch.file("build.json"), GetParam().text);
  const std::string path = scratch.file("build.json");
  try {
    engine::World world(scratch.path());
    FAIL() << "a broken build list was taken for an empty one";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // Cases with an empty text skip the exact wording; for them the path and the single line are
    // enough.
    if (*GetParam().says) {
      EXPECT_EQ(message.substr(path.size() + 2), GetParam().says);
    }
  }
  // A constructor that throws gets no destructor call, so the world has to withdraw itself as the
  // current one before the exception leaves.
  EXPECT_EQ(engine::World::current(), nullptr) << "no half-made world stays current";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BrokenBuildList,
    ::testing::Values(BrokenList{"NotJson", "{ scenes: ", ""},
                      BrokenList{"StringOverALineBreak", "{ \"scenes\": [\"scenes/a\n.json\"] }", ""},
                      BrokenList{"NoScenesArray", "{ \"scenes\": \"scenes/a.json\" }",
                                 "expected an object with a \"scenes\" array"},
                      BrokenList{"ANumberForAPath", "{ \"scenes\": [\"scenes/a.json\", 3] }",
                                 "every scene entry must be a path string"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(BuildList, AWorldWithoutContentHasNoScenesAndSaysWhy) {
  ScratchDir scratch;
  engine::World world(scratch.path());
  EXPECT_TRUE(world.buildList().scenes.empty());
  EXPECT_EQ(world.missingBuildList(), scratch.file("build.json") + ": cannot be opened");
  // Asked before the second world exists, so the answer comes from the one without a list.
  EXPECT_EQ(SceneManager::sceneCountInBuild(), 0);

  writeText(scratch.file("build.json"), "{ \"scenes\": [\"scenes/a.json\"] }");
  engine::World withList(scratch.path());
  EXPECT_EQ(withList.buildList().scenes, std::vector<std::string>{"scenes/a.json"});
  EXPECT_TRUE(withList.missingBuildList().empty());
}

}  // namespace
}  // namespace renovo::test
