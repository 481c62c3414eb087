/*
 * Bakes the light of a small scene built as JSON and checks what the bake writes back into it and
 * onto disk. SetUp builds the scene and a backdrop holding a copy of the room, then runs the bake,
 * which changes both in place and writes mesh files under a scratch folder. The tests read the new
 * mesh names from the scene, and floorLight follows the floor's name to its file to look up vertex
 * light. Parts are found by index, so the order in which SetUp lists them matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/content_loaders.hpp"
#include "platform/mesh.hpp"
#include "tools/light_bake.hpp"

namespace renovo::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The MeshRenderer has to stay first in the components, since renderer() takes index 0 without
// looking at the class.
json boxObject(const std::string& name, Vec3 at, Vec3 size, const std::string& material = "plaster") {
  return json{{"name", name},
              {"position", {at.x, at.y, at.z}},
              {"scale", {size.x, size.y, size.z}},
              {"components", json::array({{{"class", "MeshRenderer"}, {"fields", {{"mesh", "box"}, {"material", material}}}},
                                          {{"class", "BoxCollider"}}})}};
}

// A floor (top at y = 0) under a sun straight overhead, with a wall, a shelf in the air over
// the floor, a pane of glass and, in the house's furniture, a sofa that can be moved.
class LightBake : public ::testing::Test {
 public:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("renovo-light-bake-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content" / "materials");
    std::ofstream(dir / "content" / "materials" / "glass.json") << R"({"colors": {"_Color": [1, 1, 1, 0.3]}})";
    json sofa = boxObject("Sofa", {-3, 0.4f, -3}, {2, 0.8f, 1});
    sofa["tag"] = "moveable";
    sofa["components"].push_back({{"class", "ObjectMove"}});
    scene = json{{"objects",
                  {{{"name", "Sun"}, {"euler", {90, 0, 0}}, {"components", json::array({{{"class", "Light"}}})}},
                   {{"name", "Room"},
                    {"children",
                     {boxObject("Floor", {0, -0.05f, 0}, {10, 0.1f, 10}), boxObject("Wall", {4.95f, 1.5f, 0}, {0.1f, 3, 10}),
                      boxObject("Shelf", {0, 1, 0}, {2.5f, 0.1f, 2.5f}), boxObject("Glass", {-3, 1, 3}, {1, 1, 0.05f}, "glass")}}},
                   {{"name", "House"}, {"children", {{{"name", "Furniture"}, {"children", {sofa}}}}}}}}};
    // The room is copied before the bake runs, so the shared mesh names checked later come from
    // the bake and not from the copying.
    backdrop = json{{"object", {{"name", "House Backdrop"}, {"children", {scene["objects"][1]}}}}};
    renovo::housegen::bakeHouseLight(scene, backdrop, dir / "content", dir / "generated");
  }
  void TearDown() override { fs::remove_all(dir); }

  json& renderer(json& o) { return o["components"][0]["fields"]; }
  json& roomPart(int i) { return scene["objects"][1]["children"][i]; }
  // The baked light of the floor's top at the point nearest (x, z).
  Vec2 floorLight(float x, float z) {
    const std::string mesh = renderer(roomPart(0))["mesh"];
    std::ifstream in(dir / "generated" / "meshes" / (mesh + ".json"));
    const auto m = engine::meshFromJson(json::parse(in), mesh);
    Vec2 best(-1);
    float nearest = 1e9f;
    for (const MeshVertex& v : m->vertices) {
      // The box's underside has corners at the same x and z as its top, so other faces must be
      // left out for the nearest vertex to be the top's.
      if (v.normal != Vec3(0, 1, 0)) continue;
      // Mesh positions are those of a unit box, and the floor's scale of 10 takes them to world
      // units: x = 0.5 becomes 5. The floor is centred on x = z = 0, so no offset is added.
      const float d = glm::length(Vec2(v.position.x * 10 - x, v.position.z * 10 - z));
      if (d < nearest) nearest = d, best = v.light;
    }
    return best;
  }

  fs::path dir;
  json scene, backdrop;
};

TEST_F(LightBake, StillBoxesGetBakedMeshesWhichTheBackdropShares) {
  for (int i : {0, 1, 2}) {
    const std::string mesh = renderer(roomPart(i))["mesh"];
    EXPECT_EQ(mesh.rfind("baked/", 0), 0u) << mesh;
    EXPECT_TRUE(fs::exists(dir / "generated" / "meshes" / (mesh + ".json"))) << mesh;
    EXPECT_EQ(renderer(backdrop["object"]["children"][0]["children"][i])["mesh"], mesh);
  }
  EXPECT_EQ(renderer(roomPart(3))["mesh"], "box") << "see-through glass is left as it is";
  json& sofa = scene["objects"][2]["children"][0]["children"][0];
  EXPECT_EQ(renderer(sofa)["mesh"], "box") << "what moves is not baked";
  EXPECT_EQ(sofa["components"].back(), json({{"class", "ContactShadow"}}));
  EXPECT_EQ(sofa["components"].size(), 4u) << "one contact shadow, the rest as it was";
}

TEST_F(LightBake, CornersAndWhatIsUnderStillThingsDarkenAndMovablesCastNothing) {
  struct Case {
    const char* where;
    float x, z;
    bool ambientDark, inShadow;
  } cases[] = {
      {"open floor", -3, 3, false, false},
      {"under the shelf", 0, 0, false, true},
      {"at the foot of the wall: the edge under it lit as its visible edge", 5, 2, true, false},
      {"under the sofa, which moves", -3, -3, false, false},
  };
  // This reference point lies right under the glass pane at (-3, 1, 3), so its sun value above 0.9
  // also shows that the see-through pane casts no shadow.
  const float open = floorLight(-3, 3).x;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const Vec2 light = floorLight(c.x, c.z);
    // The ambient part is judged against the open floor, so the test does not depend on the bake's
    // absolute level; the sun's part is held to a fixed 0.9.
    if (c.ambientDark) EXPECT_LT(light.x, open - 0.05f);
    else EXPECT_NEAR(light.x, open, 0.02f);
    if (c.inShadow) EXPECT_LT(light.y, 0.9f);
    else EXPECT_GT(light.y, 0.9f);
  }
  EXPECT_EQ(floorLight(-3, -3), floorLight(-3, 3)) << "under the sofa the floor is lit as if it were not there";
}

}  // namespace
}  // namespace renovo::test
