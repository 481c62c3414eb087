// Numbers a scene file writes reach their fields exactly or not at all: a number the field
// cannot hold is refused with the file, the object and the field named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/gadgets.hpp"
#include "engine/core/scene_file.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"

namespace renovo::test {
namespace {

// Supplies the world whose resources the reader needs. The scenes themselves are made by each
// test, so text that fails to load leaves the world's own scene alone.
class SceneNumbers : public ::testing::Test {
 protected:
  // Gadget's class info is obtained before any text names the class.
  void SetUp() override {
    Gadget::staticClass();
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/content");
  }
  // Wraps the given "key": value pairs in a scene with one object "A" and one Gadget, so a case
  // states only the fields it is about. The closing run ends, in order, the fields, the component,
  // its list, the object, its list and the file.
  std::string gadget(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"class": "Gadget", "fields": {)" + fields + "}}]}]}";
  }
  std::unique_ptr<engine::World> world;
};

// Covers the integer, float, vector and list fields, along with object keys such as "layer", and
// expects the complete message each time. For a list, the message also gives the index of the bad
// element, as in "Gadget.weights"[1].
TEST_F(SceneNumbers, OutOfRangeNumbersAreRefusedNamingFileObjectAndField) {
  const std::string intRange = "is not an integer from -2147483648 to 2147483647";
  // Several values would pass for valid if merely cut to 32 bits: 4294967299 is 2^32 + 3 and would
  // become layer 3, and 18446744073709551615 would become -1. 1e39 fits a double but not a float,
  // so it is printed back as 1e+39. 1e400 fits neither, so the message quotes it as the file
  // spells it. Some cases put "name" after the bad number, and the path must still be complete.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {R"({"objects": [{"name": "A", "layer": 4294967299}]})",
       R"(bad.json: object "A": "layer" must be an integer from 0 to 31)"},
      {R"({"objects": [{"name": "A", "layer": -1}]})", R"(bad.json: object "A": "layer" must be an integer from 0 to 31)"},
      {gadget(R"("count": 18446744073709551615)"),
       R"(bad.json: object "A": field "Gadget.count": 18446744073709551615 )" + intRange},
      {gadget(R"("count": 2147483648)"), R"(bad.json: object "A": field "Gadget.count": 2147483648 )" + intRange},
      {gadget(R"("count": -2147483649)"), R"(bad.json: object "A": field "Gadget.count": -2147483649 )" + intRange},
      {R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
       R"(bad.json: object "A": "position": 1e+39 is out of range for a float)"},
      {R"({"objects": [{"name": "A", "scale": [-3.5e38, 1, 1]}]})",
       R"(bad.json: object "A": "scale": -3.5e+38 is out of range for a float)"},
      {gadget(R"("speed": 1e39)"), R"(bad.json: object "A": field "Gadget.speed": 1e+39 is out of range for a float)"},
      {gadget(R"("tint": [1, 0, 1e39])"),
       R"(bad.json: object "A": field "Gadget.tint": 1e+39 is out of range for a float)"},
      {gadget(R"("weights": [0.5, 1e39])"),
       R"(bad.json: object "A": field "Gadget.weights"[1]: 1e+39 is out of range for a float)"},
      // Too large for the JSON library itself: located after the fact.
      {gadget(R"("speed": 1e400)"), R"(bad.json: object "A": field "Gadget.speed": 1e400 is out of range)"},
      {gadget(R"("weights": [1, 2, -1e400])"),
       R"(bad.json: object "A": field "Gadget.weights"[2]: -1e400 is out of range)"},
      {R"({"objects": [{"name": "A"}, {"children": [{"position": [0, 1e400, 0], "name": "B"}], "name": "Late"}]})",
       R"(bad.json: object "Late/B": "position": 1e400 is out of range)"},
      {R"({"objects": [{"components": [{"fields": {"count": 1e400}, "class": "Gadget"}], "name": "Named Later"}]})",
       R"(bad.json: object "Named Later": field "Gadget.count": 1e400 is out of range)"},
      {R"({"objects": [], "extra": 1e400})", R"(bad.json: "extra": 1e400 is out of range)"},
  };
  for (const auto& c : cases) {
    // A new scene for each case, so nothing from a read that stopped halfway is carried over.
    Scene scene("bad", -1);
    try {
      engine::readSceneText(c.text, "bad.json", scene, world->resources());
      // Reached only when the read did not throw, which is a failure for every case in this table.
      ADD_FAILURE() << "loaded: " << c.text;
    } catch (const engine::SceneFileError& e) {
      // what() is a C string, but the other side is a std::string, so the texts are compared and
      // not the pointers.
      EXPECT_EQ(e.what(), c.message) << c.text;
    }
  }
}

// The same lookup for a file that holds a single object. "Crate" is named after its children, yet
// the error has to read "Crate/Lid", prefixed with the file's full path.
TEST_F(SceneNumbers, ATemplateFileNamesItsObjectToo) {
  // The process id keeps test processes that run side by side from writing the same file in the
  // shared temporary folder.
  const auto file = std::filesystem::temp_directory_path() /
                    ("renovo-overflowing-template-" + std::to_string(::getpid()) + ".json");
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // readObjectFile opens it.
  std::ofstream(file) << R"({"object": {"children": [{"name": "Lid", "euler": [1e999, 0, 0]}], "name": "Crate"}})";
  Scene storage("Crate", -1);
  try {
    engine::readObjectFile(file.string(), storage, world->resources());
    ADD_FAILURE() << "loaded";
  } catch (const engine::SceneFileError& e) {
    EXPECT_EQ(e.what(), file.string() + R"(: object "Crate/Lid": "euler": 1e999 is out of range)");
  }
  std::filesystem::remove(file);
}

// The counterpart to the refusals: the extremes still load, and the comparisons are exact, with no
// tolerance. 3.4028234e38 rounds to the largest finite float, so it must be accepted although it
// lies next to the bound.
TEST_F(SceneNumbers, NumbersAtTheEdgeOfTheirRangeArriveExactly) {
  const struct {
    std::string fields;
    const char* field;
    Value expected;
  } cases[] = {
      {R"("count": 2147483647)", "count", Value(2147483647)},
      {R"("count": -2147483648)", "count", Value(std::int64_t{-2147483648LL})},
      {R"("speed": 3.4028234e38)", "speed", Value(3.4028234e38f)},
      {R"("speed": -3.4028234e38)", "speed", Value(-3.4028234e38f)},
      {R"("speed": 1e-400)", "speed", Value(0.0f)},  // below the smallest float: the nearest, zero
      {R"("offset": [3.4028234e38, -1, 0.5])", "offset", Value(Vec3(3.4028234e38f, -1, 0.5f))},
  };
  for (const auto& c : cases) {
    Scene scene("edge", -1);
    engine::readSceneText(gadget(c.fields), "edge.json", scene, world->resources());
    ASSERT_EQ(scene.roots().size(), 1u);
    const Component* g = scene.roots().front()->getComponent<Gadget>();
    ASSERT_NE(g, nullptr);
    // Reads the field back by name through the class info, so a single loop can check fields of
    // different types.
    const Value got = g->classInfo().field(c.field)->get(*g);
    // The two values must hold the same kind of data before they are compared. As an ASSERT it
    // stops the test on a mismatch, so the as<>() results for `got` are not dereferenced for the
    // wrong type.
    ASSERT_EQ(got.data.index(), c.expected.data.index()) << c.fields;
    if (auto* i = c.expected.as<std::int64_t>()) {
      EXPECT_EQ(*got.as<std::int64_t>(), *i) << c.fields;
    } else if (auto* d = c.expected.as<double>()) {
      // A float field is compared as a double; widening a float is exact, so equality still means
      // the same float.
      EXPECT_EQ(*got.as<double>(), *d) << c.fields;
    } else if (auto* v = c.expected.as<Vec3>()) {
      EXPECT_EQ(*got.as<Vec3>(), *v) << c.fields;
    }
  }
  // Layers run from 0 to 31, so 31 is the last one accepted.
  Scene scene("layer", -1);
  engine::readSceneText(R"({"objects": [{"name": "A", "layer": 31}]})", "edge.json", scene, world->resources());
  EXPECT_EQ(scene.roots().front()->layer(), 31);
}

// A house is a few hundred metres; Bullet breaks on objects 1e30 away or 1e30 large, so a
// file never puts one there.
TEST_F(SceneNumbers, PositionsBeyondTheWorldAndWildScalesAreRefused) {
  // The bound applies to each axis and not to the length of the vector: the last case, at 10000,
  // -10000, 0, is about 14142 from the origin and still loads, while -10000.5 on one axis is
  // refused.
  const std::string far = " is farther than 10000 from the origin";
  // A scale is judged by its size without the sign, so a mirroring -1000 is accepted while -1001
  // and 0 are not.
  const std::string wild = " is not from 0.001 to 1000 either way on each axis";
  // Puts a BoxCollider on the object, so that the position or scale under test belongs to
  // something with a physics shape.
  auto collider = [](const std::string& keys) {
    return R"({"objects": [{"name": "Crate", )" + keys + R"(, "components": [{"class": "BoxCollider"}]}]})";
  };
  // The huge values, 3e38 among them, all fit a float, so the plain range check lets them through
  // and only the world's bounds can refuse them.
  const struct {
    std::string text;
    std::string message;  // empty: read
  } cases[] = {
      {collider(R"("position": [1e30, 0, 1e30])"), R"(bad.json: object "Crate": "position": 1e+30 0 1e+30)" + far},
      {collider(R"("position": [1e20, 0, 1e20])"), R"(bad.json: object "Crate": "position": 1e+20 0 1e+20)" + far},
      {collider(R"("position": [3e38, 0, 3e38])"), R"(bad.json: object "Crate": "position": 3e+38 0 3e+38)" + far},
      {collider(R"("position": [0, -10000.5, 0])"), R"(bad.json: object "Crate": "position": 0 -10000.5 0)" + far},
      {collider(R"("scale": [1e30, 1e30, 1e30])"), R"(bad.json: object "Crate": "scale": 1e+30 1e+30 1e+30)" + wild},
      {collider(R"("scale": [1, 0, 1])"), R"(bad.json: object "Crate": "scale": 1 0 1)" + wild},
      {collider(R"("scale": [1, 1, -1001])"), R"(bad.json: object "Crate": "scale": 1 1 -1001)" + wild},
      {R"({"objects": [{"name": "Room", "children": [{"name": "Lamp", "position": [0, 2, 2e10]}]}]})",
       R"(bad.json: object "Room/Lamp": "position": 0 2 2e+10)" + far},
      {collider(R"("position": [10000, -10000, 0], "scale": [0.001, -1000, 1])"), ""},
  };
  for (const auto& c : cases) {
    Scene scene("bad", -1);
    try {
      engine::readSceneText(c.text, "bad.json", scene, world->resources());
      // A read that succeeds is right only for the case whose message is empty; for any other case
      // this comparison fails and prints the text that loaded.
      EXPECT_EQ(c.message, "") << "loaded: " << c.text;
    } catch (const engine::SceneFileError& e) {
      EXPECT_EQ(e.what(), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace renovo::test
