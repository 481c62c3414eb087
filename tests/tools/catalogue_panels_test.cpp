/*
 * Checks how catalogue plans are expanded into panels of a scene's object list, and which
 * templates need pictures. The fixture writes templates and materials to a temporary folder and
 * holds a valid plan in its json members; expand() runs the generator over them and the static
 * helpers search the tree it leaves. The parameterised tests spoil one part of that plan or folder
 * before expanding, and expect an error that names the mistake.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/catalogue_panels.hpp"

namespace renovo::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A content folder of its own with two bed templates and seven wallpapers.
class CataloguePanels : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; the removal below clears
    // what an earlier process with the same id may have left.
    dir = fs::temp_directory_path() / ("renovo-catalogues-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "materials");
    // The second argument matches the template's position in the Beds entries, and the third the
    // catalogue's "list" of 1; expansion refuses a template where either differs.
    bed("BedA", 0, 1, 60);
    bed("BedB", 1, 1, 75);
    // Seven entries make a list long enough to get scroll buttons, while the two beds do without.
    for (int i = 0; i < 7; ++i) {
      std::ofstream(dir / "materials" / ("paper" + std::to_string(i) + ".json"))
          << R"({"shader": "Standard", "colors": {"_Color": [0.5, 0.6, 0.7, 1]}, "mainTexture": "stripes"})";
      papers.push_back({{"material", "paper" + std::to_string(i)}, {"label", "Paper " + std::to_string(i)}});
    }
    // The "generate" entry marks where the panels go. It is the canvas's only child, which is why
    // expand() finds the result at index 0.
    objects = json::array({{{"name", "Canvas"}, {"children", json::array({{{"generate", "catalogues"}}})}}});
    // Beds has no price of its own, so its prices must come from the templates, and its second
    // entry has no label, so a name must be found for it. Papers carries one price for all its
    // entries.
    catalogues = json::array(
        {{{"name", "Beds"}, {"call", "Game_Handler.SelectBedRoomItems"}, {"templates", "bedroom_prefabs"}, {"list", 1},
          {"entries", json::array({{{"template", "BedA"}, {"label", "Plain bed"}}, {{"template", "BedB"}}})}},
         {{"name", "Papers"}, {"call", "Game_Handler.SetWallpaperMat"}, {"materials", "wallPaperMats"}, {"price", 25},
          {"entries", papers}}});
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the template file anew, so a test can call this again after SetUp to replace BedA or
  // BedB with different numbers.
  void bed(const std::string& name, int prefab, int list, int price) {
    const json t = {{"object",
                     {{"name", name + " Object"},
                      {"components",
                       json::array({{{"class", "Interactable_Item"},
                                     {"fields", {{"prefabNumber", prefab}, {"listNumber", list}, {"price", price}}}}})}}}};
    std::ofstream(dir / "templates" / (name + ".json")) << t.dump();
  }
  // Changes objects and references in place, so edits to the plan must come before this call. The
  // returned root is a copy that the test keeps alive while it holds references into it.
  json expand() {
    housegen::expandCatalogues(objects, catalogues, dir, references);
    return objects[0]["children"][0];
  }
  // Returns a reference into `o`, so `o` must outlive it and must have a "children" list. A
  // missing name throws, which ends the test there.
  static const json& child(const json& o, const std::string& name) {
    for (const json& c : o["children"])
      if (c["name"] == name) return c;
    throw std::runtime_error("no child " + name);
  }
  static bool has(const json& o, const std::string& name) {
    // The empty default lets this be asked of an object without children, which child() can't
    // take.
    for (const json& c : o.value("children", json::array()))
      if (c["name"] == name) return true;
    return false;
  }
  static json field(const json& o, const std::string& cls, const std::string& name) {
    // Takes the first component of that class; the field itself must be present, since a const
    // json isn't given missing keys.
    for (const json& c : o["components"])
      if (c["class"] == cls) return c["fields"][name];
    throw std::runtime_error("no " + cls);
  }

  fs::path dir;
  json papers = json::array(), objects, catalogues, references = json::object();
};

TEST_F(CataloguePanels, EntriesPassTheirNumberCloseTheirPanelAndShowTheTemplatesPrice) {
  const json root = expand();
  EXPECT_EQ(root["name"], "Catalogues");
  EXPECT_EQ(references["bedroom_prefabs"], json::array({"BedA", "BedB"}));
  EXPECT_EQ(references["wallPaperMats"].size(), 7u);
  EXPECT_EQ(references["wallPaperMats"][6], "paper6");
  const json& beds = child(root, "Beds");
  EXPECT_EQ(beds["active"], false);
  const json& entries = child(beds, "Entries");
  for (int i = 0; i < 2; ++i) {
    const json& e = entries["children"][i];
    EXPECT_EQ(e["name"], i == 0 ? "BedA" : "BedB");
    // The entry's index is the argument of the call, so the second bed passes 1; the second action
    // then hides the panel.
    EXPECT_EQ(field(e, "Button", "onClick"),
              json::array({"Controllers Game_Handler.SelectBedRoomItems " + std::to_string(i),
                           "\"Canvas/Catalogues/Beds\" GameObject.SetActive false"}));
    EXPECT_EQ(field(child(e, "Price"), "Text", "text"), i == 0 ? "$60" : "$75");
    EXPECT_FALSE(has(e, "Swatch"));
    // A bought object shows the picture the build draws of its model.
    EXPECT_EQ(field(child(e, "Picture"), "Image", "sprite"), housegen::pictureSprite(i == 0 ? "BedA" : "BedB"));
  }
  // The label from the plan, else the template's own name.
  EXPECT_EQ(field(child(entries["children"][0], "Name"), "Text", "text"), "Plain bed");
  // Without a label the text is the name of the object inside the template, "BedB Object", while
  // the entry itself is still named after the file, BedB.
  EXPECT_EQ(field(child(entries["children"][1], "Name"), "Text", "text"), "BedB Object");
  // Materials show a swatch of their colour and picture, and the catalogue's price.
  const json& paper = child(child(child(root, "Papers"), "Entries"), "paper3");
  // Both values come from the material's file: its mainTexture and its _Color.
  EXPECT_EQ(field(child(paper, "Swatch"), "Image", "sprite"), "stripes");
  EXPECT_EQ(field(child(paper, "Swatch"), "Image", "color"), json::array({0.5, 0.6, 0.7, 1}));
  EXPECT_EQ(field(child(paper, "Price"), "Text", "text"), "$25");
  EXPECT_FALSE(has(paper, "Picture"));
}

TEST(CataloguePictures, AreOfTheTemplatesOfCataloguesWithoutMaterialsInTheirOrder) {
  // Paint is left out because it has materials, even though it names templates too. Broken adds
  // nothing: one entry has no template and the other is a number. What remains keeps the plan's
  // order, so BedB comes before BedA, then Door.
  const json catalogues = json::parse(R"([
    {"name": "Paint", "templates": "paint_prefabs", "materials": "paintMats", "entries": [{"template": "RedPaint"}]},
    {"name": "Papers", "materials": "wallPaperMats", "entries": [{"material": "paper0"}]},
    {"name": "Beds", "templates": "bedroom_prefabs", "entries": [{"template": "BedB"}, {"template": "BedA"}]},
    {"name": "Broken", "templates": "other_prefabs", "entries": [{"label": "no template"}, 7]},
    {"name": "Others", "templates": "other_prefabs", "entries": [{"template": "Door"}]}])");
  EXPECT_EQ(housegen::picturedTemplates(catalogues), (std::vector<std::string>{"BedB", "BedA", "Door"}));
  // An object in place of the list of catalogues gives no pictures rather than an error.
  EXPECT_TRUE(housegen::picturedTemplates(json::object()).empty());
  EXPECT_NE(housegen::pictureSprite("BedA"), housegen::pictureSprite("BedB"));
}

TEST_F(CataloguePanels, ATabOpensItsPanelAfterClosingTheOthersAndOnlyALongListGetsScrollButtons) {
  const json root = expand();
  const json& tabs = child(root, "Tabs");
  // With two catalogues there is one other panel to close, and it is closed before the tab's own
  // opens.
  EXPECT_EQ(field(child(tabs, "Beds"), "Button", "onClick"),
            json::array({"\"Canvas/Catalogues/Papers\" GameObject.SetActive false",
                         "\"Canvas/Catalogues/Beds\" GameObject.SetActive true"}));
  EXPECT_FALSE(has(child(root, "Beds"), "Up"));
  EXPECT_FALSE(has(child(root, "Beds"), "Down"));
  ASSERT_TRUE(has(child(root, "Papers"), "Down"));
  // Down and Up scroll by the same amount with opposite signs, and address the list inside the
  // panel, not the panel.
  EXPECT_EQ(field(child(child(root, "Papers"), "Down"), "Button", "onClick"),
            json::array({"\"Canvas/Catalogues/Papers/Entries\" ScrollView.ScrollBy 186"}));
  EXPECT_EQ(field(child(child(root, "Papers"), "Up"), "Button", "onClick"),
            json::array({"\"Canvas/Catalogues/Papers/Entries\" ScrollView.ScrollBy -186"}));
  // The short panel is as tall as its entries; the long one takes the most there is.
  const json shortSize = field(child(root, "Beds"), "RectLayout", "sizeDelta");
  const json longSize = field(child(root, "Papers"), "RectLayout", "sizeDelta");
  EXPECT_LT(shortSize[1].get<double>(), longSize[1].get<double>());
}

// `name` becomes the end of the test's name, `make` spoils the fixture, and `message` is a part of
// the error's text, not all of it.
struct Mistake {
  const char* name;
  std::function<void(CataloguePanels&)> make;
  const char* message;
};

class CatalogueMistakes : public CataloguePanels, public ::testing::WithParamInterface<Mistake> {};

TEST_P(CatalogueMistakes, AreRefusedWithOneLineNamingThem) {
  // Runs after SetUp, so it starts from the valid plan and each case has a single mistake. Another
  // kind of exception isn't caught below and fails the test.
  GetParam().make(*this);
  try {
    expand();
    FAIL() << "accepted";
  } catch (const housegen::CatalogueError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// The names must be unique and hold no spaces, as GoogleTest builds test names from them. In the
// first case BedB stands at index 1 but its file says 3, so the message gives both numbers.
INSTANTIATE_TEST_SUITE_P(
    Plans, CatalogueMistakes,
    ::testing::Values(
        Mistake{"TemplateOutOfPlace", [](CataloguePanels& f) { f.bed("BedB", 3, 1, 75); },
                "catalogue Beds entry 1: BedB has prefabNumber 3, its place is 1"},
        Mistake{"TemplateOfAnotherList", [](CataloguePanels& f) { f.bed("BedA", 0, 2, 60); },
                "BedA has listNumber 2, the catalogue's is 1"},
        Mistake{"OthersWithAFurnitureList",
                [](CataloguePanels& f) { f.catalogues[0]["list"] = 5; },
                "BedA has listNumber 1, the catalogue's is 5"},
        Mistake{"MissingTemplate", [](CataloguePanels& f) { f.catalogues[0]["entries"][1]["template"] = "Sofa"; },
                "Sofa.json cannot be opened"},
        Mistake{"SameEntryTwice", [](CataloguePanels& f) { f.catalogues[1]["entries"][2] = f.catalogues[1]["entries"][0]; },
                "a second entry named paper0"},
        Mistake{"MaterialsWithoutAPrice", [](CataloguePanels& f) { f.catalogues[1].erase("price"); },
                "catalogue Papers: needs its \"price\""},
        Mistake{"SameCatalogueTwice", [](CataloguePanels& f) { f.catalogues[1]["name"] = "Beds"; },
                "a second catalogue named Beds"},
        Mistake{"NowhereToGo", [](CataloguePanels& f) { f.objects[0]["children"] = json::array(); },
                "has no {\"generate\": \"catalogues\"} entry"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace renovo::test
