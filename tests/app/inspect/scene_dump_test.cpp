/*
 * Checks the JSON picture of a loaded scene, first by calling dumpScene directly and then through
 * the script command that writes it to a file. Both tests parse the text back and compare values,
 * so layout and key order do not matter.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/inspect/scene_dump.hpp"
#include "app/script_fixture.hpp"

namespace renovo::test {
namespace {

using nlohmann::json;

class SceneDump : public ScriptTest {};

TEST_F(SceneDump, EveryObjectWithItsWorldPoseAndFieldsByName) {
  ASSERT_TRUE(world->loadSceneNow(1));
  // Moves the parent alone, so the child's dumped position of [0, 1, 0] can only come from adding
  // up the hierarchy.
  world->find("Bench")->transform().setPosition(Vec3(0, 1, 0));
  const json d = json::parse(app::dumpScene(*world));
  EXPECT_EQ(d["scene"], "script_gadgets");
  // Stops the test on a wrong count, as the checks below pick objects by index.
  ASSERT_EQ(d["objects"].size(), 8u);
  std::vector<std::string> paths;
  for (auto& o : d["objects"]) paths.push_back(o["path"]);
  EXPECT_EQ(paths, (std::vector<std::string>{"Bench", "Bench/Gadget A", "Bench/Gadget B", "Cart", "Crate", "Crate/Lid",
                                             "Spare Crate", "Spare Crate/Lid"}));

  const json& a = d["objects"][1];
  EXPECT_EQ(a["name"], "Gadget A");
  EXPECT_EQ(a["tag"], "Untagged");
  EXPECT_EQ(a["layer"], 0);
  EXPECT_EQ(a["active"], true);
  EXPECT_EQ(a["position"], json::parse("[0, 1, 0]")) << "the world position, under the moved parent";
  EXPECT_EQ(a["euler"], json::parse("[0, 0, 0]"));
  ASSERT_EQ(a["components"].size(), 1u);
  const json& g = a["components"][0];
  EXPECT_EQ(g["class"], "Gadget");
  EXPECT_EQ(g["enabled"], true);
  // References appear as object paths and the asset as its name. The -0.866 matches because the
  // float is dumped in its short form; its widened digits would parse to another double.
  EXPECT_EQ(g["fields"], json::parse(R"({
    "count": 3, "speed": 0.5, "armed": false, "label": "a", "size": [1, 2], "offset": [0, 1, -0.866],
    "tint": [1, 0.5, 0, 1], "target": "Bench/Gadget B", "peer": "Bench/Gadget B", "data": "gadget_tuning",
    "list": ["Bench", "Bench/Gadget B"], "weights": [0.25, 10]})"));
  const json& b = d["objects"][2]["components"][0];
  // A disabled component is still dumped, and its unset references come out as null.
  EXPECT_EQ(b["enabled"], false);
  EXPECT_EQ(b["fields"]["target"], nullptr);
  EXPECT_EQ(b["fields"]["data"], nullptr);
}

TEST_F(SceneDump, TheDumpCommandWritesIt) {
  const std::string path = ::testing::TempDir() + "/renovo-dump-test.json";
  // Quoting keeps the path one word for the script even if the temporary folder's name has a
  // space.
  const auto r = run("scene 0\ndump " + app::quoteWord(path) + "\n");
  ASSERT_TRUE(r.passed()) << r.message;
  std::ifstream in(path);
  const json d = json::parse(in);
  EXPECT_EQ(d["objects"].size(), 6u);
  EXPECT_EQ(d["objects"][3]["path"], "Door");
  // Inactive objects are listed too, marked as such.
  EXPECT_EQ(d["objects"][3]["active"], false);
  EXPECT_EQ(d["objects"][3]["tag"], "Exit");
  std::remove(path.c_str());
  // A dump that cannot be written fails the script, and the message names the script line that
  // asked for it.
  EXPECT_EQ(run("dump /nonexistent/dir/d.json\n").message,
            "t.play:1: dump /nonexistent/dir/d.json: cannot write /nonexistent/dir/d.json");
}

}  // namespace
}  // namespace renovo::test
