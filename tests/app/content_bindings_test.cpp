// Every callback binding that the game's scenes and templates carry (and the generated
// ones in the build tree) must be able to run: it parses, its objects are in its own scene
// or template, and its class and operation exist there. A broken one fails here, not when
// a player presses the button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/classes.hpp"
#include "app/gadgets.hpp"
#include "engine/core/content_paths.hpp"
#include "engine/core/scene_file.hpp"
#include "engine/core/world.hpp"
#include "frontend/classes.hpp"
#include "gameplay/classes.hpp"
#include "platform/callbacks.hpp"
#include "platform/log.hpp"
#include "services/classes.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

// Result of walking one scene or template.
struct BindingReport {
  // Counts the bindings looked at, good or bad, so that a walk that met nothing can be told from
  // one that found no problem.
  int checked = 0;
  // "OBJECT CLASS.FIELD: BINDING: REASON"
  std::vector<std::string> problems;
};

// Walks the object and its children depth first. It finds bindings through the class information
// of each component, so a new callback field is covered without a change here. `scope` stays the
// same all the way down, because object paths in a binding are looked up in the whole scene and
// not below the current object.
void checkTree(const Scene& scope, GameObject& object, BindingReport& report) {
  for (const auto& component : object.components()) {
    for (const FieldInfo& field : component->classInfo().fields) {
      if (!field.type.callbacks) continue;
      const Value value = field.get(*component);
      // A value that is not an array, or an item that is not a string, is skipped and not counted.
      const auto* bindings = value.as<Value::Array>();
      if (!bindings) continue;
      for (const Value& item : *bindings) {
        const std::string* text = item.as<std::string>();
        if (!text) continue;
        ++report.checked;
        // An empty answer means that the binding can run.
        const std::string problem = BoundCalls::problemIn(scope, *component, *text);
        if (!problem.empty())
          report.problems.push_back(object.path() + " " + component->classInfo().name + "." + field.name + ": " +
                                    *text + ": " + problem);
      }
    }
  }
  for (Transform* child : object.transform().children()) checkTree(scope, child->gameObject(), report);
}

BindingReport check(const Scene& scope) {
  BindingReport report;
  for (GameObject* root : scope.roots()) checkTree(scope, *root, report);
  return report;
}

class ContentBindings : public ::testing::Test {
 protected:
  // The classes are registered before a scene is read, because scene files and bindings refer to
  // them by name.
  void SetUp() override {
    gameplay::registerGameplayClasses();
    ads::registerAdsClasses();
    studio::registerStudioServiceClasses();
    frontend::registerFrontendClasses();
    // Called only for its effect: the small scene further down names Gadget as text.
    Gadget::staticClass();
    Log::clearCapture();
    world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content");
  }
  std::unique_ptr<engine::World> world;
};

// Lists the .json files directly in `dir`, without subfolders. A folder that does not exist gives
// an empty list through the error code instead of an exception, so a content root may lack scenes
// or templates.
std::vector<fs::path> jsonFilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(dir, missing))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the order of failures the same between runs.
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(ContentBindings, EverySceneAndTemplateBindingRunsAgainstItsOwnObjects) {
  const std::vector<fs::path> roots{RENOVO_SOURCE_DIR "/content", engine::generatedContentDir()};
  int scenes = 0, templates = 0, checked = 0;
  for (const fs::path& root : roots) {
    // Without this, an empty root would turn into the relative path "scenes" and pick up files
    // from the working directory.
    if (root.empty()) continue;
    for (const fs::path& file : jsonFilesIn(root / "scenes")) {
      SCOPED_TRACE(file.string());
      // Each file gets a Scene of its own, so a binding cannot be satisfied by an object from
      // another file.
      Scene scene(file.stem().string(), -1);
      ASSERT_NO_THROW(engine::readSceneFile(file.string(), scene, world->resources(), {}));
      const BindingReport report = check(scene);
      // Comparing with an empty vector, rather than testing empty(), prints the problems when it
      // fails.
      EXPECT_EQ(report.problems, std::vector<std::string>{});
      checked += report.checked;
      ++scenes;
    }
    for (const fs::path& file : jsonFilesIn(root / "templates")) {
      SCOPED_TRACE(file.string());
      Scene storage(file.stem().string(), -1);
      // A template is read into a scene too, so the same walk serves both kinds of file.
      ASSERT_NO_THROW(engine::readObjectFile(file.string(), storage, world->resources()));
      const BindingReport report = check(storage);
      EXPECT_EQ(report.problems, std::vector<std::string>{});
      checked += report.checked;
      ++templates;
    }
  }
  // The walk must have met the content: the menu and the game scene, their buttons.
  EXPECT_GE(scenes, 2);
  EXPECT_GT(templates, 0);
  EXPECT_GT(checked, 0);
}

// A small scene with one binding on a button; "Elsewhere" is an object of another scene.
struct BrokenCase {
  const char* name;
  // Pasted into a JSON string as it stands, so quotes must already be escaped: \"Canvas/Ad Slot\"
  // Gadget.Arm in the case reaches the scene with plain quotes around the path.
  std::string binding;
  std::string reason;  // a part of the reason given; empty: the binding runs
};

class BrokenBinding : public ContentBindings, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenBinding, IsReportedWithItsReason) {
  const BrokenCase& c = GetParam();
  // Puts Elsewhere into the world's active scene, while the binding is checked against the
  // separate scene below. A lookup that searched the whole world would find it and wrongly accept
  // the binding.
  world->newEmptyScene("other");
  world->createObject("Elsewhere", *world->activeScene());
  // The path "Canvas/Ad Slot" contains a blank on purpose, so that it needs quotes inside a
  // binding.
  const std::string text = R"({"objects": [{"name": "Canvas", "children": [{"name": "Ad Slot", "components": [
      {"class": "Gadget"}, {"class": "Button", "fields": {"onClick": [)" +
                           std::string(R"(")") + c.binding + R"("]}}]}]}]})";
  Scene scene("fixture", -1);
  engine::readSceneText(text, "fixture.json", scene, world->resources());
  const BindingReport report = check(scene);
  // Also holds for the broken cases: a bad binding is counted before it is judged.
  EXPECT_EQ(report.checked, 1);
  if (c.reason.empty()) {
    EXPECT_EQ(report.problems, std::vector<std::string>{});
  } else {
    // Must stop the test on a mismatch, since the next line reads the first element.
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find(c.reason), std::string::npos) << report.problems[0];
  }
}

// The first two cases must run and guard against a check that rejects everything. The others each
// break one part: the quoting, the object, the class, the operation or the argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenBinding,
    ::testing::Values(
        BrokenCase{"Runs", R"(\"Canvas/Ad Slot\" Gadget.Arm)", ""},
        BrokenCase{"RunsWithAnObjectOfItsScene", R"(\"Canvas/Ad Slot\" Gadget.Aim Canvas)", ""},
        BrokenCase{"BlanksWithoutQuotes", "Canvas/Ad Slot Gadget.Arm", "expected \"PATH CLASS.OPERATION"},
        BrokenCase{"QuoteNotClosed", R"(\"Canvas/Ad Slot Gadget.Arm)", "quote is not closed"},
        BrokenCase{"NoSuchObject", "Canvas/Missing Gadget.Arm", "no object \"Canvas/Missing\""},
        BrokenCase{"AnObjectOfAnotherScene", "Elsewhere GameObject.SetActive false", "no object \"Elsewhere\""},
        BrokenCase{"NoSuchClass", R"(\"Canvas/Ad Slot\" Gizmo.Arm)", "no component class \"Gizmo\""},
        BrokenCase{"ClassNotOnTheObject", "Canvas Gadget.Arm", "has no Gadget"},
        BrokenCase{"NoSuchOperation", R"(\"Canvas/Ad Slot\" Gadget.Fly)", "has no operation \"Fly\""},
        BrokenCase{"ArgumentOfAnotherScene", R"(\"Canvas/Ad Slot\" Gadget.Aim Elsewhere)", "Elsewhere"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace renovo::test
