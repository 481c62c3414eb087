// The game's own models against the objects that draw them: a model standing in for a box
// must fill the box's bounds (colliders, placement and signs read them), and each renderer
// names one material for every part slot of its model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/content_loaders.hpp"
#include "platform/mesh.hpp"

namespace renovo::test {
namespace {

// The macro has to be a string literal, since it is joined to the next one by the preprocessor's
// neighbour rule. Reading from the source tree makes the tests independent of the working
// directory.
const std::string kContent = RENOVO_SOURCE_DIR "/content";

nlohmann::json readJson(const std::string& path) {
  // A file that cannot be opened leaves the stream empty-handed, and parse then throws, which
  // fails the test.
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// Every MeshRenderer's fields in a scene or template tree, with where it is.
void eachRenderer(const nlohmann::json& j, const std::string& where,
                  const std::function<void(const nlohmann::json&, const std::string&)>& f) {
  if (j.is_object()) {
    if (j.value("class", "") == "MeshRenderer" && j.contains("fields")) f(j["fields"], where);
    // A named object adds its name to the path of what lies below it, while arrays add nothing. A
    // renderer inside an object called Door under items is reported as items/Door.
    const std::string here = j.contains("name") && j["name"].is_string() ? where + "/" + j["name"].get<std::string>()
                                                                         : where;
    for (const auto& [key, value] : j.items()) eachRenderer(value, here, f);
  } else if (j.is_array()) {
    for (const auto& value : j) eachRenderer(value, where, f);
  }
}

void expectAMaterialPerSlot(const nlohmann::json& fields, const std::string& where) {
  // Renderers without a mesh, or with a built-in primitive, have no model file to compare with.
  if (!fields.contains("mesh") || Mesh::primitive(fields["mesh"].get<std::string>())) return;
  const std::string name = fields["mesh"].get<std::string>();
  auto mesh = engine::loadMeshFile(kContent, name);
  // ASSERT returns from this helper alone, so the walk goes on to the remaining renderers after a
  // missing model.
  ASSERT_TRUE(mesh) << where << ": no model \"" << name << "\"";
  // A renderer without a materials list counts as naming one, which fits a model with a single
  // part.
  const std::size_t named = fields.contains("materials") ? fields["materials"].size() : 1;
  EXPECT_EQ(named, mesh->subMeshCount()) << where << " draws \"" << name << "\"";
}

TEST(ContentModels, BoxLikeLooksFillTheBoxTheyReplace) {
  const auto looks = readJson(kContent + "/house/plan.json")["looks"];
  for (const auto& [name, look] : looks.items()) {
    if (!look.value("boxLike", false)) continue;
    auto mesh = engine::loadMeshFile(kContent, look["mesh"].get<std::string>());
    ASSERT_TRUE(mesh) << name;
    // The replaced box is one unit wide and centred on its origin, so each axis must run from -0.5
    // to 0.5; a model that is merely the right size but off centre fails.
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(mesh->bounds().min()[i], -0.5f, 1e-3) << name << " axis " << i;
      EXPECT_NEAR(mesh->bounds().max()[i], 0.5f, 1e-3) << name << " axis " << i;
    }
  }
}

TEST(ContentModels, EveryRendererNamesAMaterialForEachSlotOfItsModel) {
  const auto plan = readJson(kContent + "/house/plan.json");
  for (const auto& [name, look] : plan["looks"].items()) {
    // A look without a mesh becomes the box primitive, which the check then skips.
    nlohmann::json fields{{"mesh", look.value("mesh", "box")}};
    if (look.contains("materials")) fields["materials"] = look["materials"];
    expectAMaterialPerSlot(fields, "looks." + name);
  }
  eachRenderer(plan["items"], "items", expectAMaterialPerSlot);
  eachRenderer(readJson(kContent + "/house/screen.json"), "screen", expectAMaterialPerSlot);
  // Looks at the folder's direct entries and parses each as JSON, so a file of another kind placed
  // there would make this test throw.
  for (const auto& entry : std::filesystem::directory_iterator(kContent + "/templates"))
    eachRenderer(readJson(entry.path().string()), entry.path().filename().string(), expectAMaterialPerSlot);
}

}  // namespace
}  // namespace renovo::test
