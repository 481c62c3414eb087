// Content that would make the scene reader recurse without end: templates that place
// themselves, chains of templates, and objects nested far too deep.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/device_test_support.hpp"
#include "engine/core/resource_cache.hpp"
#include "engine/core/scene_file.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "support/recorder.hpp"

namespace renovo::test {
namespace {

using Files = std::map<std::string, std::string>;

// A content folder written by each test, and a world on it.
class SceneLimits : public ::testing::Test {
 protected:
  // Calling Recorder::staticClass() here means the class info exists before any text that names
  // "Recorder" is read. No world exists yet, so a test has to call start() before it loads a
  // template or uses readError, which reads through world->resources().
  void SetUp() override {
    Log::clearCapture();
    Recorder::staticClass();
  }

  // Keys are paths relative to the test's own folder, and missing parent folders are created on
  // the way. The stream is a temporary, so each file is flushed and closed at the end of its
  // statement, before anything reads it. A file of the same name is overwritten.
  void write(const Files& files) {
    for (const auto& [relative, text] : files) {
      const std::filesystem::path path = dir.file(relative);
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path) << text;
    }
  }
  // Gives the test a new world on the same folder, so templates loaded through the previous one
  // are read from disk again. Tests call it between cases for just that reason.
  engine::World& start() {
    // Destroys the old world before the next one is built; plain assignment would construct the
    // new one first and have both alive for a moment.
    world.reset();
    world = std::make_unique<engine::World>(dir.path());
    world->newEmptyScene("test");
    return *world;
  }
  // Compares whole lines, so a logged message with extra text before or after the expected one
  // does not count.
  static bool logged(const std::string& line) {
    const auto lines = Log::captured();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The message of a scene that does not load, or "" when it loads.
  std::string readError(const std::string& text) {
    // The text is read into a scene of its own, so objects from a failed read never reach the
    // active scene or the next call.
    Scene scene("limits", -1);
    try {
      // Only SceneFileError becomes a return value; an exception of another type leaves the helper
      // and fails the test.
      engine::readSceneText(text, "limits.json", scene, world->resources());
    } catch (const engine::SceneFileError& e) {
      return e.what();
    }
    return "";
  }

  device::testing::TempDir dir;
  std::unique_ptr<engine::World> world;
};

// Wraps the JSON of one object in the outer form of a template file, whose single key is "object".
std::string templateFile(const std::string& objectJson) { return R"({"object": )" + objectJson + "}"; }

// Objects L1/L2/.../L<depth>, each the only child of the one before; `innermost` goes
// into the deepest object's entry.
std::string chainOf(int depth, const std::string& innermost = "") {
  // The text is built from both ends: `open` grows to the right while `close` grows to the left,
  // so the brackets pair up without recursion. For depth 2, `open` ends as {"name": "L1",
  // "children": [{"name": "L2" and `close` as }]}.
  std::string open, close;
  for (int level = 1; level <= depth; ++level) {
    open += R"({"name": "L)" + std::to_string(level) + "\"";
    if (level < depth) open += R"(, "children": [)";
    close = (level < depth ? "]}" : "}") + close;
  }
  // The deepest entry is still open at this point, so extra keys can simply follow its name. It
  // has no "children" key of its own, which leaves `innermost` free to bring one.
  if (!innermost.empty()) open += ", " + innermost;
  return open + close;
}

// The path the engine gives the deepest object of chainOf(depth): depth 3 yields "L1/L2/L3".
std::string pathOfChain(int depth) {
  std::string p;
  for (int level = 1; level <= depth; ++level) p += (level > 1 ? "/L" : "L") + std::to_string(level);
  return p;
}

// `cycle` starts and ends with the same template, and that one need not be `loaded`: asking for A
// can end in a ring that holds only B and C.
struct CycleCase {
  const char* title;
  Files files;
  const char* loaded;  // the template asked for
  const char* cycle;   // as the log names it
};

// Each case is checked twice: by loading the template directly, where the log must spell out the
// ring, and by placing it in a scene, where the scene's own error must name the object and the
// template.
TEST_F(SceneLimits, TemplatesThatPlaceThemselvesAreRefusedAndTheCycleIsNamed) {
  const CycleCase cases[] = {
      {"a template placing itself as a child",
       {{"templates/A.json", templateFile(R"({"name": "A", "children": [{"template": "A"}]})")}},
       "A",
       "templates/A -> templates/A"},
      {"a template whose root is itself", {{"templates/A.json", templateFile(R"({"template": "A"})")}}, "A",
       "templates/A -> templates/A"},
      {"two templates placing each other",
       {{"templates/A.json", templateFile(R"({"name": "A", "children": [{"template": "B"}]})")},
        {"templates/B.json", templateFile(R"({"name": "B", "children": [{"name": "Deeper", "children": [{"template": "A"}]}]})")}},
       "A",
       "templates/A -> templates/B -> templates/A"},
      {"a ring entered from outside",
       {{"templates/A.json", templateFile(R"({"name": "A", "children": [{"template": "B"}]})")},
        {"templates/B.json", templateFile(R"({"name": "B", "children": [{"template": "C"}]})")},
        {"templates/C.json", templateFile(R"({"template": "B"})")}},
       "A",
       "templates/B -> templates/C -> templates/B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Clears out the previous case's templates, so that a case sees only the files it lists.
    std::filesystem::remove_all(dir.file("templates"));
    write(c.files);
    start();
    Log::clearCapture();
    const std::string name = c.loaded;
    EXPECT_FALSE(Resources::load<Template>(name));
    const std::string cycle = c.cycle;
    // The log line is about the template that closes the ring. Cutting at the first space turns
    // "templates/B -> templates/C -> templates/B" into "templates/B", although the load asked for
    // A.
    const std::string refusedKey = cycle.substr(0, cycle.find(' '));
    EXPECT_TRUE(logged("Resource " + refusedKey + " could not be loaded: it needs itself: " + cycle))
        << ::testing::PrintToString(Log::captured());
    // The placed entry has no name, so its path uses the template's name, as in "Spot/A". The
    // search matches only this part of the message and leaves room for further text around it.
    EXPECT_NE(readError(R"({"objects": [{"name": "Spot", "children": [{"template": ")" + name + R"("}]}]})")
                  .find("limits.json: object \"Spot/" + name + "\": template \"" + name + "\" cannot be loaded"),
              std::string::npos);
  }
}

// Meeting the same template again is an error only while it is still being loaded. Here Leg is
// reached through Seat and directly from Chair, and Seat is placed twice, yet no load waits on
// itself.
TEST_F(SceneLimits, TemplatesPlacedTwiceOrSharedByOthersAreNoCycle) {
  write({{"templates/Leg.json", templateFile(R"({"name": "Leg", "components": [{"class": "Recorder"}]})")},
         {"templates/Seat.json", templateFile(R"({"name": "Seat", "children": [{"template": "Leg"}, {"template": "Leg"}]})")},
         {"templates/Chair.json",
          templateFile(R"({"name": "Chair", "children": [{"template": "Seat"}, {"template": "Leg"}, {"template": "Seat"}]})")}});
  start();
  auto chair = Resources::load<Template>("Chair");
  ASSERT_TRUE(chair) << ::testing::PrintToString(Log::captured());
  // Two Legs in the first Seat, one placed directly and two in the second Seat make five.
  EXPECT_EQ(chair->root().getComponentsInChildren<Recorder>(true).size(), 5u);
  // Child 2 is the second Seat; it must be as complete as the first.
  EXPECT_EQ(chair->root().transform().child(2)->childCount(), 2u);
}

// Tests both sides of the limit and then a depth far past it, where a reader that recursed once
// per level without a bound could exhaust the stack.
TEST_F(SceneLimits, ANestingDeeperThanTheLimitIsRefusedWithAClearMessage) {
  start();
  const int limit = engine::kMaxNesting;
  // The error names the outermost object, L1, and not the level at which the limit was passed.
  const std::string refused = "limits.json: object \"L1\": objects nested more than " + std::to_string(limit) +
                              " levels deep";
  struct DepthCase {
    int depth;
    bool loads;
  };
  for (const DepthCase c : {DepthCase{limit, true}, DepthCase{limit + 1, false}, DepthCase{100000, false}}) {
    SCOPED_TRACE(c.depth);
    // The outermost object points at the innermost by its full path.
    const std::string deepest = pathOfChain(c.depth);
    std::string text = chainOf(c.depth);
    // The chain's text begins with exactly {"name": "L1", so that prefix's length is the offset
    // just after the outermost object's name. Inserting there gives L1 the component and leaves
    // the nested entries untouched.
    text.insert(std::string(R"({"name": "L1")").size(),
                R"(, "components": [{"class": "Recorder", "fields": {"target": {"ref": ")" + deepest + R"("}}}])");
    text = R"({"objects": [)" + text + "]}";
    Scene scene("limits", -1);
    if (c.loads) {
      // Called without readError, so that a refusal at the permitted depth surfaces as an
      // exception with its message and the scene stays available for the checks below.
      engine::readSceneText(text, "limits.json", scene, world->resources());
      ASSERT_EQ(scene.objectCount(), static_cast<std::size_t>(c.depth));
      GameObject* target = scene.roots().front()->getComponent<Recorder>()->target.get();
      ASSERT_NE(target, nullptr);
      EXPECT_EQ(target->path(), deepest);
      // Having no children confirms that the reference reached the end of the chain and not some
      // level on the way.
      EXPECT_EQ(target->transform().childCount(), 0u);
    } else {
      EXPECT_EQ(readError(text), refused);
    }
  }
}

// The same overly deep content is tried as a scene loaded at once, as a scene built asynchronously
// and as a template. Each has to fail with the nesting message, and the scene already running has
// to survive both failed scene loads.
TEST_F(SceneLimits, ADeepSceneFailsToLoadInTheForegroundAndInTheBackground) {
  const std::string deep = R"({"objects": [)" + chainOf(100000) + "]}";
  write({{"build.json", R"({"scenes": ["scenes/shallow.json", "scenes/deep.json"]})"},
         {"scenes/shallow.json", R"({"objects": [{"name": "Floor"}]})"},
         {"scenes/deep.json", deep},
         {"templates/Deep.json", R"({"object": )" + chainOf(100000) + "}"}});
  start();
  // Makes the shallow scene the running one, so that there is a "Floor" to look for after the
  // failures.
  ASSERT_TRUE(world->loadSceneNow(0));
  const std::string message = dir.file("scenes/deep.json") + ": object \"L1\": objects nested more than " +
                              std::to_string(engine::kMaxNesting) + " levels deep";
  EXPECT_FALSE(world->loadSceneNow(1));
  EXPECT_TRUE(logged(message));

  // Without this, the message left by the foreground attempt would satisfy the check on the
  // background one.
  Log::clearCapture();
  auto load = world->loadSceneAsync(1);
  // A generous bound: the build of 100,000 levels is slow under the sanitizers on a busy machine.
  ASSERT_TRUE(world->waitForSceneBuilds(300));
  // Frames are run after the build has finished so that the load can report its end. The bound of
  // ten makes a load that never completes fail the expectation below instead of hanging the test.
  for (int i = 0; i < 10 && !load->isDone(); ++i) world->frame();
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->failed());
  EXPECT_TRUE(logged(message));
  EXPECT_NE(GameObject::find("Floor"), nullptr) << "the scene that ran keeps running";

  EXPECT_FALSE(Resources::load<Template>("Deep"));
  EXPECT_TRUE(logged("Resource templates/Deep could not be loaded: " + dir.file("templates/Deep.json") +
                     ": object \"L1\": objects nested more than " + std::to_string(engine::kMaxNesting) +
                     " levels deep"));
}

// A placed template adds its whole height to the depth of the place. With `level - 1` objects
// above it, the ten levels of Tower reach down to `level - 1 + height`: level limit - 9 ends
// exactly at the limit, and level limit - 8 goes one past it.
TEST_F(SceneLimits, ATemplateCountsWithItsInsidesWhereverItIsPlaced) {
  const int height = 10;
  write({{"templates/Tower.json", R"({"object": )" + chainOf(height) + "}"}});
  start();
  const int limit = engine::kMaxNesting;
  struct PlaceCase {
    bool loadedBefore;  // by a shallow placement, so the deep one finds it cached
    int level;          // the level the instance's root takes
  };
  for (const PlaceCase c : {PlaceCase{true, limit - height + 1}, PlaceCase{true, limit - height + 2},
                            PlaceCase{false, limit - height + 1}, PlaceCase{false, limit - height + 2}}) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << (c.loadedBefore ? ", cached" : ", first load"));
    // A new world for every case, since a Tower kept from the case before would turn a "first
    // load" into a cached one.
    start();
    if (c.loadedBefore) {
      ASSERT_TRUE(Resources::load<Template>("Tower"));
    }
    // The chain supplies the `level - 1` objects above the instance, and its deepest entry gets
    // "Top" as its only child.
    const std::string text =
        R"({"objects": [)" + chainOf(c.level - 1, R"("children": [{"name": "Top", "template": "Tower"}])") + "]}";
    const std::string error = readError(text);
    if (c.level - 1 + height <= limit) {
      EXPECT_EQ(error, "");
    } else {
      // The refusal is worded by where it happens. A cached Tower is sound by itself, so the
      // placement reports that it would nest too deep; on a first load the template's own load
      // fails, and the placement reports only that.
      const std::string where = "limits.json: object \"" + pathOfChain(c.level - 1) + "/Top\": template \"Tower\" ";
      EXPECT_EQ(error, where + (c.loadedBefore ? "would nest objects more than " + std::to_string(limit) +
                                                     " levels deep"
                                               : "cannot be loaded"));
    }
  }
}

// T0 takes T1 as its root, T1 takes T2 and so on to T<longest>, which is `longest + 1` files.
// Starting at T1 needs exactly `longest` loads open at once and passes; starting at T0 needs one
// more and fails.
TEST_F(SceneLimits, AChainOfTemplatesIsBoundedByHowManyLoadsMayWaitOnOneAnother) {
  const int longest = static_cast<int>(engine::ResourceCache::kMaxNestedLoads);
  Files files;
  for (int i = 0; i <= longest; ++i)
    files["templates/T" + std::to_string(i) + ".json"] =
        i < longest ? templateFile(R"({"template": "T)" + std::to_string(i + 1) + "\"}")
                    : templateFile(R"({"name": "Last", "tag": "End"})");
  write(files);
  start();
  auto allowed = Resources::load<Template>("T1");
  ASSERT_TRUE(allowed) << "a chain of " << longest << " loads";
  EXPECT_EQ(allowed->root().tag(), "End") << "each root is a copy of the next, down to the last";
  // The new world forgets T1 and those after it. Were they still cached, T0 would find its root
  // ready and the long chain of waiting loads would not arise.
  start();
  EXPECT_FALSE(Resources::load<Template>("T0"));
  // The load refused is the last in the chain, the one that would exceed the bound, and the
  // message also names the load that began it.
  EXPECT_TRUE(logged("Resource templates/T" + std::to_string(longest) + " could not be loaded: more than " +
                     std::to_string(longest) + " loads wait on one another, from templates/T0"))
      << ::testing::PrintToString(Log::captured());
}

}  // namespace
}  // namespace renovo::test
