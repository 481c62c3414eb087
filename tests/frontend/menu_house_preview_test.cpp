// The house behind the menu as last saved: the game scene's save and finishes shown on the
// backdrop item for item and surface for surface, bought objects as plain shapes, and a
// save that cannot be used leaving the backdrop as built. The menu only reads: no load
// line of the game's and no write of the save.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/classes.hpp"
#include "device/local_files.hpp"
#include "engine/core/world.hpp"
#include "frontend/classes.hpp"
#include "frontend/menu_house_preview.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/house_record.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/references.hpp"
#include "gameplay/save.hpp"
#include "gameplay/surface_finish.hpp"
#include "platform/log.hpp"
#include "platform/rendering.hpp"
#include "platform/services.hpp"
#include "services/classes.hpp"
#include "support/memory_services.hpp"

namespace renovo::test {
namespace {

using gameplay::Save;

// What the game writes while it loads, saves or restores finishes: none of it belongs in
// the menu.
const char* const GameLoadLines[] = {
    "No game saved!", "save.itemStatus.Count: ", "house: ",       "prefabNum: ", "Game Loaded", "Game Saved",
    "paintNum: ",     "add to prefabNums: ",     "The saved game"};

// Start of the line the menu logs when something stands at the save's path but cannot be shown.
// The last test looks for it as a prefix and expects it once for each unusable save, and not at
// all when there is no save.
const char* const QuietLine = "The menu shows the house as built: ";

// Collects the captured lines that begin with one of the game's prefixes; rfind(prefix, 0) looks
// at position 0 alone, so the words further inside a line do not count. Returning the lines rather
// than a flag lets a failed comparison with the empty list print what was logged.
std::vector<std::string> loadLinesLogged() {
  std::vector<std::string> out;
  for (const std::string& line : Log::captured())
    for (const char* prefix : GameLoadLines)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

// Reads the file unchanged, in binary. A missing file yields an empty string instead of an error,
// which the "no save" case relies on when it compares with its empty bytes.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content; binary mode matters because the save is later compared byte for
// byte.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives one name per material slot, with "-" for an empty slot so the count still shows. A null
// object or one without a renderer gives an empty list, so a surface absent from the backdrop
// fails its comparison instead of crashing the test.
std::vector<std::string> materialNames(const GameObject* o) {
  std::vector<std::string> out;
  if (auto* r = o ? o->getComponent<MeshRenderer>() : nullptr)
    for (const auto& m : r->sharedMaterials()) out.push_back(m ? m->name() : "-");
  return out;
}

// Keeps a null entry as "-" so that later entries hold their index: saved numbers are positions in
// these lists, and a hole that vanished would hide a shift.
template <class T>
std::vector<std::string> names(const std::vector<std::shared_ptr<T>>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e ? e->name() : "-");
  return out;
}

// Visits the object first and then its children in order, depth first. The callable is handed down
// as the same object, so what it collects by reference adds up over the whole tree.
template <class F>
void eachObject(Transform& t, F&& f) {
  f(t.gameObject());
  for (Transform* c : t.children()) eachObject(*c, f);
}

// Everything the backdrop shows, by path: whether it is on, where, in what.
std::map<std::string, std::string> backdropState(GameObject& house) {
  std::map<std::string, std::string> out;
  eachObject(house.transform(), [&](GameObject& o) {
    // World positions are rounded to thousandths, so 1.2504 becomes 1250: float noise between two
    // loads does not count as a difference, a moved item does.
    const Vec3 p = o.transform().position();
    std::string s = std::string(o.activeInHierarchy() ? "on " : "off ") + std::to_string(std::lround(p.x * 1000)) +
                    "," + std::to_string(std::lround(p.y * 1000)) + "," + std::to_string(std::lround(p.z * 1000));
    for (const std::string& m : materialNames(&o)) s += " " + m;
    // The running number keeps siblings of the same name apart, which would otherwise overwrite
    // each other in the map. It also records the visiting order: an extra object early in the tree
    // shifts the numbers of those after it, and the maps differ.
    out[o.path() + "#" + std::to_string(out.size())] = s;
  });
  return out;
}

// Each test gets a data folder and settings of its own. Files and settings belong to the fixture,
// not to the world, so what is recorded while the game scene is loaded is still there when menu()
// replaces it with the menu scene.
class MenuHousePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The classes are registered before a scene is loaded, since the scenes' components are of
    // these classes.
    gameplay::registerGameplayClasses();
    frontend::registerFrontendClasses();
    ads::registerAdsClasses();
    studio::registerStudioServiceClasses();
    std::string pattern = "/tmp/renovo-menu-preview-XXXXXX";
    // mkdtemp replaces the X's in the string's own buffer, so the folder's name is right only
    // after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    files = std::make_unique<device::LocalFiles>(dir);
    saved = installMemorySettings(settings);
    // Starts from a copy of the services now installed, so the in-memory settings stay in place
    // and only the files change.
    Services s = Services::current();
    s.files = files.get();
    Services::install(s);
  }
  void TearDown() override {
    // The world goes first, while the services it was built with are still installed; the folder
    // goes last, once nothing uses it.
    world.reset();
    Services::install(saved);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    // This file lies beside the folder, not in it, so removing the folder does not reach it. Tests
    // that never made it pass here too, as a missing file is no error.
    std::filesystem::remove(dir + "-elsewhere.save", ignored);
  }
  void load(int buildIndex) {
    // The old world is gone before the next is built, so two never exist at once. Pointers into
    // the old scene are dead from here on.
    world.reset();
    world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content");
    // A failed assertion returns from load() only, not from the test that called it. The message
    // shows the last captured log line, the likeliest reason.
    ASSERT_TRUE(world->loadSceneNow(buildIndex)) << (Log::captured().empty() ? "" : Log::captured().back());
  }
  // The menu after its first frame, with the log of that alone.
  GameObject& menu() {
    Log::clearCapture();
    load(0);
    world->frame();
    GameObject* house = world->find("House");
    // Throws because the gtest ASSERT macros need a function that returns void. The reference
    // returned is good until the next load.
    if (!house) throw std::runtime_error("the menu places no house");
    return *house;
  }
  std::string savePath() const { return dir + "/gamesave.save"; }

  std::string dir;
  std::unique_ptr<device::LocalFiles> files;
  MemorySettings settings;
  // The services from before the test, put back by TearDown.
  Services saved;
  std::unique_ptr<engine::World> world;
};

// Build index 1 is the game scene, 0 the menu. The test changes the game's house, saves it, notes
// what it expects as plain strings, then opens the menu and compares.
TEST_F(MenuHousePreviewTest, ShowsTheGamesSaveAndFinishesItemForItemAndSurfaceForSurface) {
  ASSERT_NO_FATAL_FAILURE(load(1));
  // These references belong to the game scene and do not outlive it, so names, paths and lists are
  // copied out before menu() is called.
  const gameplay::References* refs = gameplay::References::sharedInstance.get();
  ASSERT_TRUE(refs && refs->house && !refs->walls.empty() && !refs->floors.empty());

  // Every item somewhere of its own, one sold: a backdrop item that answers to another's
  // entry stands in the wrong place.
  std::vector<std::string> itemNames;
  int k = 0;
  for (Transform* group : refs->house->transform().children())
    for (Transform* item : group->children()) {
      itemNames.push_back(group->gameObject().name() + "/" + item->gameObject().name());
      // Item 0 moves by (0.5, 0, 0) and item 7 by (0.5, 0, 0.07). Even two items that shared a
      // spot end up at least 0.01 apart, well over the 1e-4 allowed below.
      item->setPosition(item->position() + Vec3(0.5f, 0, 0.01f * static_cast<float>(k++)));
    }
  auto* armchair = world->find("House/Furniture/Armchair")->getComponent<gameplay::Interactable_Item>();
  ASSERT_NE(armchair, nullptr);
  // Only the flag is set; the game's own armchair stays active, so its absence from the backdrop
  // can come only through the save.
  armchair->isDisable = true;
  const Save save = gameplay::recordHouse(*refs, false);
  writeBytes(savePath(), gameplay::writeSaveFile(save));

  // A different look for each surface, so that a neighbour's shows.
  std::vector<std::string> wallPaths, floorPaths, wallLooks, floorLooks;
  // Finishes go to the settings and not to the save file. The number is an index into the
  // wallpaper list and wraps round: with 4 papers, wall 5 gets number 1.
  for (std::size_t j = 0; j < refs->walls.size(); ++j) {
    wallPaths.push_back(refs->walls[j]->path());
    const int number = static_cast<int>(j % refs->wallPaperMats.size());
    wallLooks.push_back(refs->wallPaperMats[static_cast<std::size_t>(number)]->name());
    gameplay::recordSurfaceFinish(settings, gameplay::Surface::Wall, static_cast<int>(j), 1, number);
  }
  for (std::size_t j = 0; j < refs->floors.size(); ++j) {
    floorPaths.push_back(refs->floors[j]->path());
    // Shifted by one against the walls, so floor 0 gets paint 1 when there is more than one: a
    // floor left at number 0 would be noticed.
    const int number = static_cast<int>((j + 1) % refs->paintMats.size());
    floorLooks.push_back(refs->paintMats[static_cast<std::size_t>(number)]->name());
    gameplay::recordSurfaceFinish(settings, gameplay::Surface::Floor, static_cast<int>(j), 0, number);
  }
  // Same order of lists as menuLists below, as the two are compared place by place.
  const std::vector<std::vector<std::string>> gameLists = {names(refs->paintMats),        names(refs->wallPaperMats),
                                                           names(refs->floorTilesMats),   names(refs->paint_prefabs),
                                                           names(refs->bedroom_prefabs),  names(refs->kitchen_prefabs),
                                                           names(refs->washroom_prefabs), names(refs->tvLaunch_prefabs),
                                                           names(refs->other_prefabs)};
  // Taken before the menu opens, to show afterwards that reading left the file alone.
  const std::string bytes = fileBytes(savePath());

  GameObject& house = menu();
  // The backdrop root holds the game's house one level down, so a game path such as
  // House/Furniture/Armchair becomes House/House/Furniture/Armchair.
  Transform* items = house.transform().find("House");
  ASSERT_NE(items, nullptr);
  std::size_t at = 0;
  // The same walk over groups and items as in the game scene: save entries carry no names, so an
  // item is matched by its place in this order.
  for (Transform* group : items->children())
    for (Transform* item : group->children()) {
      // Stops before itemNames and the save are indexed past their end.
      ASSERT_LT(at, itemNames.size()) << "the backdrop has more house items than the game";
      EXPECT_EQ(group->gameObject().name() + "/" + item->gameObject().name(), itemNames[at]) << "item " << at;
      // Undoes the backdrop root's own placement, so the item can be compared with the position
      // saved in the game scene.
      const Vec3 p = house.transform().inverseTransformPoint(item->position());
      EXPECT_NEAR(glm::length(p -
                              Vec3(save.itemPositions[at][0], save.itemPositions[at][1], save.itemPositions[at][2])),
                  0, 1e-4)
          << itemNames[at];
      ++at;
    }
  EXPECT_EQ(at, itemNames.size()) << "the backdrop has fewer house items than the game";
  GameObject* shownArmchair = world->find("House/House/Furniture/Armchair");
  ASSERT_NE(shownArmchair, nullptr);
  // Asks for the item's own switch, so that a hidden parent cannot pass for a sold item.
  EXPECT_FALSE(shownArmchair->activeSelf()) << "a sold item still shows";

  // A wall must show its paper in both of its material slots, a floor its paint in its single one.
  for (std::size_t j = 0; j < wallPaths.size(); ++j)
    EXPECT_EQ(materialNames(world->find("House/" + wallPaths[j])), std::vector<std::string>(2, wallLooks[j]))
        << wallPaths[j];
  for (std::size_t j = 0; j < floorPaths.size(); ++j)
    EXPECT_EQ(materialNames(world->find("House/" + floorPaths[j])), std::vector<std::string>{floorLooks[j]})
        << floorPaths[j];

  // The menu's own lists are the game's, so saved numbers mean the same.
  auto* preview = world->find("House Preview")->getComponent<frontend::MenuHousePreview>();
  ASSERT_NE(preview, nullptr);
  const std::vector<std::vector<std::string>> menuLists = {
      names(preview->paintMats),        names(preview->wallPaperMats),    names(preview->floorTilesMats),
      names(preview->paint_prefabs),    names(preview->bedroom_prefabs),  names(preview->kitchen_prefabs),
      names(preview->washroom_prefabs), names(preview->tvLaunch_prefabs), names(preview->other_prefabs)};
  EXPECT_EQ(menuLists, gameLists);

  EXPECT_EQ(loadLinesLogged(), std::vector<std::string>{});
  EXPECT_EQ(fileBytes(savePath()), bytes) << "the menu wrote the save";
}

// The save holds bought objects only. Of five entries two may stand, in the order they were saved.
TEST_F(MenuHousePreviewTest, ShowsTheBoughtObjectsThatStandAsPlainShapes) {
  Save save;
  // A bought object is spread over six parallel lists, so each call adds exactly one entry to each
  // of them; index i then means the same object everywhere.
  auto bought = [&](int list, int number, bool sold, int paintUses, Vec3 p) {
    save.newItemlistNumbers.push_back(list);
    save.newItemprefabNumbers.push_back(number);
    save.newItemStatus.push_back(sold);
    save.paintUseNum.push_back(paintUses);
    save.newItemPositions.push_back({p.x, p.y, p.z});
    save.newItemrotations.push_back({0, 90, 0});
  };
  bought(1, 0, false, 0, Vec3(-5, 0, 8));  // a bed
  bought(1, 0, true, 0, Vec3(-6, 0, 8));   // sold
  bought(0, 2, false, 5, Vec3(1, 0, 1));   // a paint bucket drawn empty
  bought(9, 0, false, 0, Vec3(2, 1, 0));   // any other list number: a door
  bought(1, 99, false, 0, Vec3(3, 0, 3));  // no such template
  writeBytes(savePath(), gameplay::writeSaveFile(save));

  GameObject& house = menu();
  Transform* shown = house.transform().find("New Items");
  ASSERT_NE(shown, nullptr);
  std::vector<std::string> standing;
  for (Transform* c : shown->children()) standing.push_back(c->gameObject().name());
  EXPECT_EQ(standing, (std::vector<std::string>{"Bed", "Door"}));
  // Must hold before child(0) and child(1) are read.
  ASSERT_EQ(shown->childCount(), 2u);
  EXPECT_NEAR(glm::length(shown->child(0)->position() - Vec3(-5, 0, 8)), 0, 1e-4);
  EXPECT_NEAR(shown->child(0)->eulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(glm::length(shown->child(1)->position() - Vec3(2, 1, 0)), 0, 1e-4);

  // Shapes only: nothing in them to aim at, buy, place or walk into.
  int looks = 0;
  eachObject(*shown, [&](GameObject& o) {
    EXPECT_EQ(o.tag(), "Untagged") << o.path();
    EXPECT_EQ(o.layer(), 0) << o.path();
    for (const auto& c : o.components()) {
      EXPECT_NE(dynamic_cast<MeshRenderer*>(c.get()), nullptr) << o.path() << " has " << c->describe();
      looks += dynamic_cast<MeshRenderer*>(c.get()) && static_cast<MeshRenderer*>(c.get())->mesh() ? 1 : 0;
    }
  });
  // The checks in the walk would also pass for empty objects, so at least two renderers must
  // really carry a mesh.
  EXPECT_GT(looks, 1);
  EXPECT_EQ(loadLinesLogged(), std::vector<std::string>{});
}

// Records the backdrop without any save, then puts each unusable thing at the save's path in turn
// and expects the same backdrop every time.
TEST_F(MenuHousePreviewTest, ASaveThatCannotBeUsedLeavesTheBackdropAsBuilt) {
  Services none = Services::current();
  // With no file service there is no save to read, so this state is the house as built.
  none.files = nullptr;
  Services::install(none);
  const std::map<std::string, std::string> built = backdropState(menu());
  Services::install([&] {
    Services s = none;
    s.files = files.get();
    return s;
  }());

  // If this save were used, the first item would be switched off, so any use of it shows against
  // the recorded state.
  Save real;
  real.itemPositions = {{0, 0, 0}};
  real.itemrotations = {{0, 0, 0}};
  real.itemStatus = {true};
  const std::string whole = gameplay::writeSaveFile(real);
  // A whole save, which would hide the first item, planted outside the data folder.
  const std::string elsewhere = dir + "-elsewhere.save";
  writeBytes(elsewhere, whole);
  enum class Put { Nothing, File, Folder, Link };
  struct Case {
    const char* name;
    Put put;
    // What a File case writes, and what must be read back at the path afterwards; for the link it
    // is the target's content.
    std::string bytes;
  };
  const Case cases[] = {
      {"no save", Put::Nothing, ""},
      {"not a save", Put::File, "this is no save file"},
      {"an empty file", Put::File, ""},
      {"a save cut short", Put::File, whole.substr(0, whole.size() / 2)},
      {"a folder in its place", Put::Folder, ""},
      {"a link to a save elsewhere", Put::Link, whole},
  };
  for (const Case& c : cases) {
    // Clears away the previous case, whatever it was. On a link it removes the link and not the
    // file behind it.
    std::filesystem::remove_all(savePath());
    if (c.put == Put::Folder) std::filesystem::create_directory(savePath());
    if (c.put == Put::File) writeBytes(savePath(), c.bytes);
    if (c.put == Put::Link) std::filesystem::create_symlink(elsewhere, savePath());

    // menu() clears the log and loads the scene afresh, so the lines checked below belong to this
    // case alone.
    EXPECT_EQ(backdropState(menu()), built) << c.name;
    std::vector<std::string> quiet;
    for (const std::string& line : Log::captured())
      if (line.rfind(QuietLine, 0) == 0) quiet.push_back(line);
    // Having no save is the normal state of a new player and is passed over in silence; an empty
    // file is already a failed read and gets its line.
    EXPECT_EQ(quiet.size(), c.put == Put::Nothing ? 0u : 1u) << c.name;
    EXPECT_EQ(loadLinesLogged(), std::vector<std::string>{}) << c.name;
    // A folder has no bytes to compare.
    if (c.put != Put::Folder) {
      EXPECT_EQ(fileBytes(savePath()), c.bytes) << c.name;
    }
  }
}

}  // namespace
}  // namespace renovo::test
