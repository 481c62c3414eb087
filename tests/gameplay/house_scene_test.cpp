// The shipped house, as the build generates it from its plan: what the renovation loop
// relies on holds for every surface and item, and the player stands and walks in it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ads/classes.hpp"
#include "engine/core/content_paths.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/room_portals.hpp"
#include "engine/render/text_fonts.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/touch_controls.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/door_placer.hpp"
#include "gameplay/game_handler.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/my_first_person_controller.hpp"
#include "gameplay/object_move.hpp"
#include "gameplay/references.hpp"
#include "gameplay/ui_handler.hpp"
#include "engine/ui/ui_tree.hpp"
#include "platform/ui.hpp"
#include "platform/camera.hpp"
#include "platform/character_controller.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/services.hpp"
#include "platform/text.hpp"
#include "services/classes.hpp"
#include "support/memory_services.hpp"

namespace renovo::test {
namespace {

using gameplay::Interactable_Item;
using gameplay::References;

// Visits an object before its children, depth first. The callable is passed on as an lvalue, so
// one object with its state serves the whole walk.
template <class F>
void eachObject(Transform& t, F&& f) {
  f(t.gameObject());
  for (Transform* c : t.children()) eachObject(*c, f);
}

// Loads the shipped scene afresh for each test, with settings in memory so that nothing is read
// from or written to a real store. `refs` is the scene's own References, the lists and objects the
// game itself works from.
class HouseScene : public ::testing::Test {
 protected:
  void SetUp() override {
    gameplay::registerGameplayClasses();
    ads::registerAdsClasses();
    studio::registerStudioServiceClasses();
    saved = installMemorySettings(settings);
    world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content");
    // When loading fails, the message carries the last captured log line, or nothing if none was
    // logged.
    ASSERT_TRUE(world->loadSceneNow(1)) << (Log::captured().empty() ? "" : Log::captured().back());
    // Read after the load, since the instance comes with the scene.
    refs = References::sharedInstance.get();
    ASSERT_NE(refs, nullptr);
  }
  void TearDown() override {
    world.reset();
    Services::install(saved);
  }

  // Starts from each root of the active scene, so objects at any depth are visited.
  template <class F>
  void everyObject(F&& f) {
    for (GameObject* root : world->activeScene()->roots()) eachObject(root->transform(), f);
  }

  // Declared before the world, so it outlives the world if TearDown does not get to reset it.
  MemorySettings settings;
  Services saved;
  std::unique_ptr<engine::World> world;
  References* refs = nullptr;
};

// One kind of surface: which list of References holds it, the tag its objects carry and how many
// material slots each renderer must have.
struct SurfaceCase {
  const char* what;
  std::vector<Ref<GameObject>> References::*list;
  const char* tag;
  size_t slots;
};

TEST_F(HouseScene, EverySurfaceIsListedUnderItsOwnNumberWithItsSlots) {
  const SurfaceCase cases[] = {{"walls", &References::walls, "wall", 2}, {"floors", &References::floors, "floor", 1}};
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto& list = refs->*c.list;
    std::set<const GameObject*> listed;
    // The item number must equal the index in the list, because finishes are recorded under that
    // number. A gap or a swap would put a stored finish on another surface.
    for (size_t j = 0; j < list.size(); ++j) {
      GameObject* o = list[j].get();
      ASSERT_NE(o, nullptr) << "element " << j;
      // The set's insert reports false for an object it already holds, which catches a surface
      // listed under two numbers.
      EXPECT_TRUE(listed.insert(o).second) << o->name() << " is listed twice";
      EXPECT_EQ(o->tag(), c.tag) << o->name();
      auto* item = o->getComponent<Interactable_Item>();
      ASSERT_NE(item, nullptr) << o->name();
      EXPECT_EQ(item->itemNumber, static_cast<int>(j)) << o->name();
      auto* r = o->getComponent<MeshRenderer>();
      ASSERT_NE(r, nullptr) << o->name();
      EXPECT_EQ(r->materials().size(), c.slots) << o->name();
      EXPECT_NE(o->getComponent<Collider>(), nullptr) << o->name() << " cannot be aimed at";
    }
    // Nothing with the tag is left out of the list.
    size_t tagged = 0;
    // Each match adds 1. As the listed objects are distinct and carry the tag, equal counts mean
    // that the list holds exactly the tagged objects.
    everyObject([&](GameObject& o) { tagged += o.tag() == c.tag; });
    EXPECT_EQ(tagged, list.size());
  }
}

TEST_F(HouseScene, HoldsFiveRoomsAndAGardenWithThingsToClear) {
  for (const char* room : {"Hall", "TV Lounge", "Bedroom", "Kitchen", "Washroom"}) {
    SCOPED_TRACE(room);
    GameObject* r = world->find(room);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(world->find(std::string(room) + "/Floor"), nullptr);
    EXPECT_NE(world->find(std::string(room) + "/Ceiling"), nullptr);
  }
  std::map<std::string, int> byTag;
  // A tag that does not occur reads as 0 from the map below and so fails its minimum.
  everyObject([&](GameObject& o) { ++byTag[o.tag()]; });
  for (const char* tag : {"garbage", "dirt", "grass", "moveable", "door", "curtains"}) EXPECT_GE(byTag[tag], 2) << tag;
  EXPECT_EQ(byTag["UsableWithAction"], 1);
}

TEST_F(HouseScene, HouseItemsAreGroupsOfItemsAndFurnitureMovesAndSells) {
  GameObject* house = refs->house.get();
  ASSERT_NE(house, nullptr);
  int furniture = 0;
  // The house has two levels: its children are groups and their children are the items. An item
  // placed directly under the house would be taken for a group here.
  for (Transform* group : house->transform().children()) {
    EXPECT_GT(group->childCount(), 0) << group->gameObject().name() << " is an empty group";
    for (Transform* t : group->children()) {
      GameObject& o = t->gameObject();
      // Groups also hold things that are not furniture; these are passed over and only the
      // moveable ones are counted.
      if (o.tag() != "moveable") continue;
      ++furniture;
      auto* item = o.getComponent<Interactable_Item>();
      ASSERT_NE(item, nullptr) << o.name();
      EXPECT_TRUE(item->isSaleAble) << o.name();
      EXPECT_GT(item->price, 0) << o.name();
      // Without this component a piece could be sold but not moved.
      EXPECT_NE(o.getComponent<gameplay::ObjectMove>(), nullptr) << o.name();
    }
  }
  EXPECT_GE(furniture, 5);
}

TEST_F(HouseScene, DoorSlotsStandInDoorwaysTheAimRayLooksPastAndFurnitureIsAimable) {
  auto* game = gameplay::Game_Handler::sharedInstance.get();
  ASSERT_NE(game, nullptr);
  GameObject* player = refs->player.get();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(game->_layerMask.contains(player->layer())) << "the aim ray would hit the player first";
  int slots = 0;
  everyObject([&](GameObject& o) {
    // Returning from the lambda skips just this object; the walk goes on with the next.
    if (!o.getComponent<gameplay::DoorPlacer>()) return;
    ++slots;
    SCOPED_TRACE(o.name());
    EXPECT_EQ(o.tag(), "doorPlace");
    EXPECT_EQ(o.layer(), 12);
    EXPECT_FALSE(game->_layerMask.contains(o.layer()));
    auto* c = o.getComponent<Collider>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isTrigger());
    // A doorway: a ray through the slot's middle along the wall's normal meets no wall.
    const Vec3 mid = c->bounds().center, across = o.transform().forward();
    RaycastHit hit;
    // The ray starts one metre before the slot's middle and is two long, so it covers a metre on
    // both sides of the wall. The mask 1u has only bit 0 set, which is layer 0, where the walls
    // are; the slot itself is on layer 12 and cannot be what it meets.
    EXPECT_FALSE(Physics::raycast(mid - across, across, 2.0f, LayerMask{1u}, false, hit))
        << "meets " << (hit.object() ? hit.object()->name() : "");
  });
  EXPECT_GE(slots, 1);
  for (Transform* group : refs->house.get()->transform().children())
    for (Transform* t : group->children()) {
      GameObject& o = t->gameObject();
      if (o.tag() == "moveable") {
        // The aim mask must leave out the slots and the player, yet keep the furniture's layer, or
        // nothing could be picked up.
        EXPECT_TRUE(game->_layerMask.contains(o.layer())) << o.name();
      }
    }
  for (const auto* list : {&refs->paint_prefabs, &refs->bedroom_prefabs, &refs->kitchen_prefabs,
                           &refs->washroom_prefabs, &refs->tvLaunch_prefabs, &refs->other_prefabs}) {
    // An empty list would pass the loop below without a check.
    EXPECT_FALSE(list->empty());
    for (const auto& t : *list) EXPECT_NE(t, nullptr);
  }
}

TEST_F(HouseScene, AtLeastThreeDoorSlotsStandFreeWithAnOutlineKeptHiddenUntilADoorIsCarried) {
  int free = 0;
  everyObject([&](GameObject& o) {
    auto* slot = o.getComponent<gameplay::DoorPlacer>();
    // Objects that are not slots are skipped before anything is counted.
    if (!slot) return;
    SCOPED_TRACE(o.name());
    // Adds 1 only when neither a door nor a window fills the slot.
    free += !slot->isOccupied && !slot->isOccupiedByWindow;
    GameObject* outline = slot->outline.get();
    ASSERT_NE(outline, nullptr);
    // Being below the slot, the outline moves with it and needs no placing of its own.
    EXPECT_TRUE(outline->transform().isChildOf(o.transform()));
    EXPECT_FALSE(outline->activeSelf());
    // Only a look: the frame must neither block the doorway nor take the aim.
    int looks = 0;
    eachObject(outline->transform(), [&](GameObject& part) {
      EXPECT_EQ(part.getComponent<Collider>(), nullptr) << part.name();
      looks += part.getComponent<MeshRenderer>() != nullptr;
    });
    EXPECT_GE(looks, 4) << "a frame round the opening";
  });
  EXPECT_GE(free, 3);
}

TEST_F(HouseScene, EveryCatalogueCopyStartsOnTheDeliverySpotInTheGardenClearOfTheHouse) {
  GameObject* mat = world->find("Delivery Spot/Mat");
  ASSERT_NE(mat, nullptr);
  // The mat's drawn box marks the spot; the checks on the copies use its sides in x and z.
  const Bounds spot = mat->getComponent<MeshRenderer>()->bounds();
  GameObject* player = refs->player.get();
  ASSERT_NE(player, nullptr);
  const Vec3 start = player->transform().position();
  // The distance is measured over the ground; a difference in height does not help.
  const float dx = start.x - spot.center.x, dz = start.z - spot.center.z;
  EXPECT_GT(std::sqrt(dx * dx + dz * dz), 2.5f)
      << "the player starts on it";
  // What stands in the scene now, but for the ground the spot lies on.
  std::vector<std::pair<std::string, Bounds>> standing;
  // Gathered before any copy is made, so the copies are compared with the house and garden but not
  // with one another, although they share the spot.
  everyObject([&](GameObject& o) {
    if (o.name() == "Ground") return;
    // A collider that is switched off stops nothing and is left out.
    if (auto* c = o.getComponent<Collider>(); c && c->enabled()) standing.emplace_back(o.name(), c->bounds());
  });
  // Extents are half sizes, so adding 1 widens the box by a metre on each side in x and z. The
  // height is set to reach 3 metres above and below the mat's centre, which catches things that
  // hang over it.
  Bounds clearance = spot;
  clearance.extents += Vec3(1, 0, 1);
  clearance.extents.y = 3;
  for (const auto& [name, b] : standing)
    EXPECT_FALSE(clearance.intersects(b)) << name << " stands within a metre of the spot";
  int copies = 0;
  for (const auto* list : {&refs->paint_prefabs, &refs->bedroom_prefabs, &refs->kitchen_prefabs,
                           &refs->washroom_prefabs, &refs->tvLaunch_prefabs, &refs->other_prefabs})
    for (const auto& t : *list) {
      ASSERT_NE(t, nullptr);
      GameObject* copy = instantiate(*t);
      ++copies;
      SCOPED_TRACE(copy->name());
      const Vec3 at = copy->transform().position();
      // The copy's height is replaced by the spot's, so only x and z decide whether it stands on
      // it.
      EXPECT_TRUE(spot.contains(Vec3(at.x, spot.center.y, at.z))) << "first stands at " << toText(at);
      // Colliders may sit on child parts, so the whole copy is walked and not just its root.
      eachObject(copy->transform(), [&](GameObject& part) {
        auto* c = part.getComponent<Collider>();
        if (!c || !c->enabled()) return;
        for (const auto& [name, b] : standing) EXPECT_FALSE(c->bounds().intersects(b)) << part.name() << " meets " << name;
      });
      destroy(copy);
    }
  // Guards against a run in which the lists held nothing to copy.
  EXPECT_GT(copies, 0);
}

TEST_F(HouseScene, ThePlayerStandsOnTheGroundAndWalksToTheFrontDoor) {
  GameObject* player = refs->player.get();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->getComponent<gameplay::MyFirstPersonController>(), nullptr);
  auto* cc = player->getComponent<CharacterController>();
  ASSERT_NE(cc, nullptr);
  // Lets the player settle on the ground before the standing height and the start are read.
  for (int i = 0; i < 30; ++i) world->frame();
  EXPECT_TRUE(cc->isGrounded());
  const float standing = player->transform().position().y;
  const float startZ = player->transform().position().z;
  // Stands in for a forward input that stays held through the frames below.
  engine::InputSystem::of(*world).setOverride("Vertical", 1);
  for (int i = 0; i < 120; ++i) world->frame();
  // The closed front door at z = 0 stops the walk short of it.
  const Vec3 at = player->transform().position();
  // Together with the next check this needs a start below z = -3: the player must cover more than
  // three metres and still be short of the door.
  EXPECT_GT(at.z, startZ + 3);
  EXPECT_LT(at.z, 0.0f);
  // A changed height would mean that the player climbed onto something or sank on the way.
  EXPECT_NEAR(at.y, standing, 0.05f);
}

// The catalogue panels of the game screen, each entry pressed as a player would.
struct CatalogueCase {
  // Names both the panel below Canvas/Catalogues and the button below its Tabs that opens it.
  const char* panel;
  std::vector<std::shared_ptr<Template>> References::*templates;  // null: a finish catalogue
  int list;                                                         // -1: the others
  // The fewest entries the panel may have; the exact count must match the list behind it.
  size_t atLeast;
};

// Entry i of a panel stands for element i of its list. The two finish catalogues have no
// templates, and their `list` value is not read by the tests below.
const CatalogueCase kCatalogues[] = {
    {"Paint", &References::paint_prefabs, 0, 6},     {"Wallpaper", nullptr, 0, 6},
    {"Tiles", nullptr, 0, 6},                        {"Bedroom", &References::bedroom_prefabs, 1, 3},
    {"Kitchen", &References::kitchen_prefabs, 2, 3}, {"Washroom", &References::washroom_prefabs, 3, 3},
    {"Lounge", &References::tvLaunch_prefabs, 4, 3}, {"Others", &References::other_prefabs, -1, 3},
};

TEST_F(HouseScene, EveryCatalogueEntryBuysOrChoosesItsOwnElementAndShowsItsPrice) {
  // One frame first, so that the controllers' start is over before buttons are pressed.
  world->frame();
  auto* game = gameplay::Game_Handler::sharedInstance.get();
  auto* ui = gameplay::UI_Handler::sharedInstance.get();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(ui, nullptr);
  for (const CatalogueCase& c : kCatalogues) {
    SCOPED_TRACE(c.panel);
    const std::string panel = std::string("Canvas/Catalogues/") + c.panel;
    GameObject* entries = GameObject::find(panel + "/Entries");
    ASSERT_NE(entries, nullptr);
    const size_t count = entries->transform().childCount();
    EXPECT_GE(count, c.atLeast);
    // Equal sizes are needed because an entry picks by its position: one entry too many would
    // reach past the end of the list.
    if (c.templates) EXPECT_EQ((refs->*c.templates).size(), count);
    else EXPECT_EQ((c.panel == std::string("Wallpaper") ? refs->wallPaperMats : refs->floorTilesMats).size(), count);
    for (size_t i = 0; i < count; ++i) {
      GameObject& entry = entries->transform().child(i)->gameObject();
      SCOPED_TRACE(entry.name());
      // Choosing an entry closes the panel, so the tab is pressed again for each one.
      ASSERT_TRUE(GameObject::find("Canvas/Catalogues/Tabs/" + std::string(c.panel))->getComponent<Button>()->press());
      ASSERT_TRUE(GameObject::find(panel)->activeSelf());
      ASSERT_TRUE(entry.getComponent<Button>()->press());
      EXPECT_FALSE(GameObject::find(panel)->activeSelf()) << "choosing closes the panel";
      const std::string price = GameObject::find(panel + "/Entries/" + entry.name() + "/Price")->getComponent<Text>()->text;
      if (!c.templates) {
        // A finish creates no object; the choice is kept as the entry's index in paintNumber, so
        // the checks on a bought object are skipped.
        EXPECT_EQ(ui->paintNumber, static_cast<int>(i));
        EXPECT_EQ(price, c.panel == std::string("Wallpaper") ? "$25" : "$30");
        continue;
      }
      // A purchase leaves the new object selected, which is how the test gets hold of it.
      GameObject* bought = game->selectedObject.get();
      ASSERT_NE(bought, nullptr);
      EXPECT_EQ(bought->transform().parent(), &refs->newItems.get()->transform());
      auto* item = bought->getComponent<Interactable_Item>();
      ASSERT_NE(item, nullptr);
      // The list number and the prefab number together lead back to the template the object came
      // from.
      EXPECT_EQ(item->prefabNumber, static_cast<int>(i));
      if (c.list >= 0) EXPECT_EQ(item->listNumber, c.list);
      else EXPECT_TRUE(item->listNumber < 0 || item->listNumber > 4) << item->listNumber;
      EXPECT_TRUE(item->isNew);
      // The label must follow the item's own price: a price of 40 has to read "$40".
      EXPECT_EQ(price, "$" + std::to_string(item->price));
      EXPECT_GT(item->price, 0);
      // The paint a bucket shows is the paint the finishes restore.
      if (c.list == 0) {
        // The paint is the bucket's first child. Materials are compared by name, so two objects
        // for the same paint still match.
        auto* paint = bought->transform().child(0)->gameObject().getComponent<MeshRenderer>();
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->sharedMaterial()->name(), refs->paintMats.at(i)->name());
      }
    }
  }
}

TEST_F(HouseScene, FurnitureCataloguesHoldFloorWallAndTableItemsThatPlacementCanMeasure) {
  std::map<std::string, int> kinds;
  for (const CatalogueCase& c : kCatalogues) {
    // Finishes have no templates and list 0 is paint, so only furniture is left.
    if (!c.templates || c.list == 0) continue;
    for (const auto& t : refs->*c.templates) {
      GameObject* o = instantiate(*t);
      ASSERT_NE(o, nullptr);
      SCOPED_TRACE(o->name());
      auto* item = o->getComponent<Interactable_Item>();
      auto* move = o->getComponent<gameplay::ObjectMove>();
      ASSERT_NE(item, nullptr);
      ASSERT_NE(move, nullptr);
      EXPECT_EQ(o->tag(), "moveable");
      ASSERT_GT(o->transform().childCount(), 0u);
      GameObject& first = o->transform().child(0)->gameObject();
      const bool door = first.tag() == "door";
      // The first match wins: a wall item is a door when its first child has the door tag and
      // otherwise "wall"; an item that is not for the wall is "table" on layer 16 and "floor" on
      // any other.
      const std::string kind = item->isWallItem ? (door ? "door" : "wall") : o->layer() == 16 ? "table" : "floor";
      ++kinds[kind];
      // Walls are on layer 0: every kind but the table item's own rests against them.
      EXPECT_TRUE(move->_layerMask.contains(0));
      EXPECT_FALSE(move->_layerMask.contains(2)) << "the player is no place to put things";
      if (kind == "wall" || kind == "table") {
        // Placement measures the first child's renderer.
        EXPECT_NE(first.getComponent<MeshRenderer>(), nullptr);
      }
      if (kind == "table") {
        EXPECT_TRUE(move->_layerMask.contains(8)) << "a table item rests on furniture";
        // For a child 0.4 high and centred on its origin, a lift of 0.2 puts its base exactly on
        // the surface. A child already raised to 0.2 would float by that much.
        EXPECT_NEAR(first.transform().localPosition().y, 0, 1e-4) << "placement lifts it by half the first child";
      }
      destroy(o);
    }
  }
  // A kind that did not occur reads as 0 from the map and fails its minimum.
  EXPECT_GE(kinds["wall"], 3);
  EXPECT_GE(kinds["table"], 3);
  EXPECT_GE(kinds["floor"], 6);
  EXPECT_GE(kinds["door"], 1);
}

// Screens held sideways: 16:9 and 16:10 desktop windows and a 2400 x 1080 phone.
TEST_F(HouseScene, CataloguePanelsFitTheScreenBesideTheButtonsAndClearOfTheCrosshair) {
  auto* scaler = GameObject::find("Canvas")->getComponent<CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  // The rectangle of an object on a canvas of `size` units, from its layouts.
  std::function<Rect(GameObject&, Vec2)> rectOn = [&](GameObject& o, Vec2 size) -> Rect {
    // The recursion climbs to the canvas, which fills the whole size, and places each layout
    // inside its parent on the way back. The object must be below a canvas, since the climb has no
    // other end. Because it works from layouts, a panel need not be showing.
    if (o.getComponent<Canvas>()) return {0, 0, size.x, size.y};
    const Rect parent = rectOn(o.transform().parent()->gameObject(), size);
    auto* l = o.getComponent<RectLayout>();
    // An object without a layout takes its parent's rectangle unchanged.
    return l ? engine::ui::layoutIn(*l, parent) : parent;
  };
  // Rectangles that only share an edge have an intersection of zero area and do not count as
  // overlapping.
  auto overlap = [](const Rect& a, const Rect& b) { return engine::ui::intersect(a, b).width * engine::ui::intersect(a, b).height > 0; };
  const char* buttons[] = {"Crosshair", "Coins",  "Pause", "Save",        "Rewarded",     "Action", "Hold",
                           "Open",      "Place", "Cancel", "Rotate Left", "Rotate Right", "Tools"};
  for (const Vec2 screen : {Vec2(1280, 720), Vec2(2400, 1080), Vec2(1920, 1080), Vec2(1280, 800)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    // Turns pixels into canvas units: with a factor of 1.5, a screen of 2400 x 1080 would be 1600
    // x 720 units.
    const Vec2 size = screen / scaler->factorFor(screen);
    const Rect whole{0, 0, size.x, size.y};
    // The row of tabs is checked along with the eight panels.
    std::vector<GameObject*> parts = {GameObject::find("Canvas/Catalogues/Tabs")};
    for (const CatalogueCase& c : kCatalogues) parts.push_back(GameObject::find(std::string("Canvas/Catalogues/") + c.panel));
    for (GameObject* part : parts) {
      ASSERT_NE(part, nullptr);
      const Rect r = rectOn(*part, size);
      // Cutting a rectangle to the screen leaves it unchanged only if it lies wholly inside.
      EXPECT_EQ(engine::ui::intersect(r, whole), r) << part->name() << " leaves the screen";
      for (const char* b : buttons) {
        GameObject* other = GameObject::find(std::string("Canvas/") + b);
        ASSERT_NE(other, nullptr) << b;
        EXPECT_FALSE(overlap(r, rectOn(*other, size))) << part->name() << " covers " << b;
      }
    }
  }
}

// The game screen's buttons that can show beside the tool bar, and the tool bar's own.
const char* const kScreenButtons[] = {"Pause",        "Save",         "Rewarded", "Action", "Hold", "Open", "Place", "Cancel",
                                      "Rotate Left", "Rotate Right", "Tools"};
// Paths below the canvas, like the names above; these buttons sit one level deeper, in the bar.
const char* const kToolButtons[] = {"Tool Bar/Tool EmptyHand", "Tool Bar/Tool SellingMachine", "Tool Bar/Tool Broom",
                                    "Tool Bar/Tool PaintRoller", "Tool Bar/Tool Wallpaper", "Tool Bar/Tool FloorTiles",
                                    "Tool Bar/Tool GrassCutter"};

// Slides the tool bar in as its button does, and then shows every button at once.
void showEveryButton(engine::World& world) {
  // Opens the bar through the handler's own method, so that its slide runs as in play.
  gameplay::UI_Handler::sharedInstance->ShowTools(GameObject::find("Canvas/Tool Bar"));
  // The frames carry the slide to its end; a bar measured on its way would give other rectangles.
  for (int i = 0; i < 60; ++i) world.frame();
  // The tutorial would otherwise lie over the buttons. It is closed after the frames, so that a
  // start which opens it is already past.
  GameObject::find("Canvas/Tutorial")->setActive(false);
  for (const char* b : kScreenButtons) {
    GameObject* o = GameObject::find(std::string("Canvas/") + b);
    ASSERT_NE(o, nullptr) << b;
    o->setActive(true);
  }
}

// Searches what is laid out at present, in screen pixels. An object that is not among it gives an
// empty rectangle, which callers can tell by its width of 0.
Rect laidOutRect(const GameObject& target) {
  for (const auto& e : engine::ui::elementsInOrder())
    if (e.object == &target) return e.screenRect;
  return {};
}

// A phone held sideways and a window: with every one of the game's buttons showing at
// once, the tool bar slid in, a touch at the centre of each button reaches that button,
// and one at the centre of each on-screen control (the joystick, jump, run) misses the UI
// and reaches the control.
TEST_F(HouseScene, EveryButtonAndOnScreenControlIsReachedAtItsCentre) {
  using Part = engine::TouchControls::Part;
  std::vector<const char*> buttons(std::begin(kScreenButtons), std::end(kScreenButtons));
  buttons.insert(buttons.end(), std::begin(kToolButtons), std::end(kToolButtons));
  // The first and the last tab stand for the whole row.
  buttons.insert(buttons.end(), {"Catalogues/Tabs/Paint", "Catalogues/Tabs/Others"});
  showEveryButton(*world);
  // A touch often lands on a child such as the label, so the parents of the hit object are
  // followed up to the button. A hit on nothing gives false.
  auto inside = [](const GameObject* hit, const GameObject& target) {
    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == &target) return true;
    return false;
  };
  auto& screenState = engine::ScreenState::of(*world);
  for (const Vec2 screen : {Vec2(2400, 1080), Vec2(2340, 1080), Vec2(1280, 720)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    // The size is changed in place and no frame runs, so the buttons stay as showEveryButton left
    // them and only the layout differs.
    screenState.width = static_cast<int>(screen.x);
    screenState.height = static_cast<int>(screen.y);
    for (const char* b : buttons) {
      GameObject& target = *GameObject::find(std::string("Canvas/") + b);
      const Rect r = laidOutRect(target);
      // An empty rectangle would send the touch to the corner of the screen and test the wrong
      // place.
      ASSERT_GT(r.width, 0) << b << " is not laid out";
      GameObject* hit = EventSystem::hitTest(r.center());
      EXPECT_TRUE(inside(hit, target)) << b << " is under " << (hit ? hit->name() : std::string("nothing"));
    }
    // The controls are placed from the screen size and are not canvas objects, so they are looked
    // up here and not in the list above.
    const auto l = engine::TouchControls::layoutFor(screen);
    struct Control {
      const char* name;
      Vec2 centre;
      Part part;
    };
    for (const Control& c : {Control{"joystick", l.joystickCentre, Part::Joystick},
                             Control{"jump", l.jumpCentre, Part::Jump}, Control{"run", l.runCentre, Part::Run}}) {
      GameObject* hit = EventSystem::hitTest(c.centre);
      // The message is evaluated only when the check fails, that is when `hit` is not null, so the
      // call to name() has an object.
      EXPECT_EQ(hit, nullptr) << "the " << c.name << " control is under " << hit->name();
      // The UI letting a touch through is not enough: the same point must also belong to the right
      // control.
      EXPECT_EQ(engine::TouchControls::partAt(screen, c.centre), c.part) << c.name;
    }
  }
}

// Each button's label, measured with the font the window draws it in at the size the
// screen gives it, fits inside its button on one line or whole words to a line: nothing
// spills out, wraps inside a word or has to be drawn smaller.
TEST_F(HouseScene, EveryButtonLabelFitsItsButtonAtItsOwnSize) {
  engine::TextFonts fonts;
  // Without the font there are no true widths to compare, so the test is skipped and not failed.
  if (!fonts.ready() || !fonts.font(24, false)) GTEST_SKIP() << "no DejaVu Sans to measure with";
  showEveryButton(*world);
  std::vector<const char*> buttons(std::begin(kScreenButtons), std::end(kScreenButtons));
  buttons.insert(buttons.end(), std::begin(kToolButtons), std::end(kToolButtons));
  auto& screenState = engine::ScreenState::of(*world);
  for (const Vec2 screen : {Vec2(1280, 720), Vec2(2340, 1080)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    screenState.width = static_cast<int>(screen.x);
    screenState.height = static_cast<int>(screen.y);
    // Built after the size is set, since the label rectangles and pixel sizes depend on it.
    const auto drawn = engine::buildUiDrawList();
    for (const char* b : buttons) {
      GameObject& button = *GameObject::find(std::string("Canvas/") + b);
      const Rect outer = laidOutRect(button);
      const engine::UiDrawItem* label = nullptr;
      // A label is a text item whose object is a direct child of the button; if there are several,
      // the last one drawn is measured.
      for (const auto& item : drawn)
        if (item.kind == engine::UiDrawItem::Kind::Text && item.object && item.object->transform().parent() == &button.transform())
          label = &item;
      ASSERT_NE(label, nullptr) << b << " draws no label";
      // As the renderer lays it: at the whole pixel size, wrapped to the label's width.
      const int px = static_cast<int>(std::lround(label->pixelSize));
      const auto laid = fonts.layOut(label->text, px, label->bold, static_cast<int>(std::ceil(label->rect.width)));
      // The layout reports the size it really used, so a smaller value means that the text was
      // shrunk to fit.
      EXPECT_EQ(laid.pixelSize, px) << b << ": \"" << label->text << "\" is drawn smaller to fit";
      EXPECT_LE(laid.width, label->rect.width) << b << ": \"" << label->text << "\"";
      EXPECT_LE(laid.height, label->rect.height) << b << ": \"" << label->text << "\" takes " << laid.lines.size() << " lines";
      const Rect& in = label->rect;
      // Half a pixel on each side allows for rounding in the layout.
      EXPECT_TRUE(in.x >= outer.x - 0.5f && in.y >= outer.y - 0.5f && in.x + in.width <= outer.x + outer.width + 0.5f &&
                  in.y + in.height <= outer.y + outer.height + 0.5f)
          << b << "'s label reaches out of it";
    }
  }
}

}  // namespace
}  // namespace renovo::test

namespace renovo::test {
namespace {

// Tries the three outcomes: a file present in content, one that only the build generates, and one
// in neither place, for which the content path is returned so that an error names the place to
// look.
TEST(ContentPaths, AFileInContentComesFirstThenTheGeneratedCopy) {
  const std::string generated = engine::generatedContentDir();
  ASSERT_FALSE(generated.empty());
  const std::string content = RENOVO_SOURCE_DIR "/content";
  EXPECT_EQ(engine::contentFilePath(content, "build.json"), content + "/build.json");
  EXPECT_EQ(engine::contentFilePath(content, "scenes/GamePlay.json"), generated + "/scenes/GamePlay.json");
  EXPECT_EQ(engine::contentFilePath(content, "scenes/none.json"), content + "/scenes/none.json")
      << "a missing file is named by its content path";
}

}  // namespace
}  // namespace renovo::test

namespace renovo::test {
namespace {

// The house's rooms as the renderer walks them: from a few places in the house, what may
// show and what is skipped, by the world boxes of shipped objects.
TEST_F(HouseScene, TheRendererSkipsWhatStandsInRoomsTheCameraCannotSeeInto) {
  // The layout describes the whole house, so the scene must have exactly one such component.
  auto portals = findObjectsOfType<engine::RoomPortals>();
  ASSERT_EQ(portals.size(), 1u);
  std::string problem;
  // An empty `problem` means that the layout could be built; otherwise it shows in the failure
  // message.
  engine::RoomLayout layout = portals[0]->layout(problem);
  ASSERT_EQ(problem, "");
  // Five rooms, the garden, and every hole in a wall: the plan's doors, arches, windows
  // and the door slot.
  ASSERT_EQ(layout.rooms.size(), 6u);
  // Garden being last is relied on by the HouseShell fixture, which drops the last room to keep
  // the indoor ones.
  EXPECT_EQ(layout.rooms.back().name, "Garden");
  EXPECT_EQ(layout.openings.size(), 11u);
  // An opening must join two different rooms, or looking through it would lead nowhere new.
  for (const auto& o : layout.openings) EXPECT_NE(o.from, o.to);
  engine::RoomCulling culling;
  // The layout is moved into the culling and is not used afterwards.
  culling.setLayout(std::move(layout));

  // One viewpoint with the paths of objects that must be shown and of those that must be skipped.
  // The yaw is in degrees: 0 looks along +z, and 70 turns towards +x, to about (0.94, 0, 0.34),
  // which from the lounge at x = -7.5 points at the hall.
  struct Case {
    const char* where;
    Vec3 position;
    float yaw;
    std::vector<const char*> shows, skipped;
  } cases[] = {
      {"in the garden facing the house", {0, 0.92f, -7}, 0,
       {"Exterior/Ground", "House/Furniture/Armchair", "Front Door/Leaf/Panel", "Hall/Floor"},
       {"House/Furniture/Old Bed", "House/Fittings/Toilet", "House/Fittings/Bathtub"}},
      {"in the hall facing the back", {0, 0.92f, 1.5f}, 0,
       {"Hall/Floor", "Bedroom Door/Leaf/Panel"},
       {"House/Furniture/Fridge", "House/Furniture/Garden Bench", "Exterior/Fence North"}},
      {"in the TV lounge facing the hall", {-7.5f, 0.92f, 2}, 70,
       {"House/Furniture/Old Sofa", "Hall/Floor"},
       {"House/Furniture/Old Bed", "House/Fittings/Bathtub"}},
  };
  GameObject* player = refs->player.get();
  ASSERT_NE(player, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // The player is moved and the main camera asked for its place. No frame runs in between, so
    // neither gravity nor input changes the pose.
    player->transform().setPosition(c.position);
    player->transform().setEulerAngles({0, c.yaw, 0});
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // Projection times view for a 16:9 picture; the culling is given this matrix, the camera's
    // position and a distance made from its near plane.
    const Mat4 vp = cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix();
    ASSERT_TRUE(culling.look(vp, cam->transform().position(), cam->nearClipPlane * 1.6f));
    // A missing object returns false, which alone would look like being skipped. The check inside
    // the lambda makes a mistyped path fail in both lists.
    auto shows = [&](const char* path) {
      GameObject* o = world->find(path);
      auto* r = o ? o->getComponent<MeshRenderer>() : nullptr;
      EXPECT_NE(r, nullptr) << path;
      return r && culling.mayShow(r->bounds());
    };
    for (const char* path : c.shows) EXPECT_TRUE(shows(path)) << path;
    for (const char* path : c.skipped) EXPECT_FALSE(shows(path)) << path;
  }
}

// What makes the rooms read as a house from outside and in: seen only, so it changes
// nothing that the player aims at, walks into or saves.
TEST_F(HouseScene, TheRoofTrimPathAndFenceAreOnlySeen) {
  for (const char* part : {"Roof", "Skirting", "Door Casings", "Garden Path", "Garden Fence"}) {
    SCOPED_TRACE(part);
    GameObject* root = world->find(part);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->transform().children().empty());
    // Only what is below the root is checked, at every depth; the root itself just has to exist
    // and have children.
    for (Transform* child : root->transform().children())
      eachObject(*child, [&](GameObject& o) {
        EXPECT_EQ(o.getComponent<Collider>(), nullptr) << o.path();
        EXPECT_EQ(o.tag(), "Untagged") << o.path();
        EXPECT_EQ(o.layer(), 0) << o.path();
        EXPECT_NE(o.getComponent<MeshRenderer>(), nullptr) << o.path();
      });
  }
}

// Adds the room layout to the house, with indoor rooms only, for tests that compare the trim,
// path, roof and fence with the rooms' boxes.
class HouseShell : public HouseScene {
 protected:
  void SetUp() override {
    HouseScene::SetUp();
    auto portals = findObjectsOfType<engine::RoomPortals>();
    ASSERT_EQ(portals.size(), 1u);
    std::string problem;
    layout = portals[0]->layout(problem);
    ASSERT_EQ(problem, "");
    ASSERT_EQ(layout.rooms.back().name, "Garden");
    // Takes off the garden, checked to be the last just above. The openings are kept as they were
    // and may still refer to it, so the tests below use only their boxes.
    layout.rooms.pop_back();
  }
  // Gives the names and world boxes of the root's direct children that have a renderer; others are
  // left out. A missing root fails the test and gives an empty list, so callers also check for a
  // minimum number.
  std::vector<std::pair<std::string, Bounds>> partsOf(const char* root) {
    std::vector<std::pair<std::string, Bounds>> out;
    GameObject* r = world->find(root);
    EXPECT_NE(r, nullptr) << root;
    if (r)
      for (Transform* c : r->transform().children())
        if (auto* m = c->gameObject().getComponent<MeshRenderer>()) out.emplace_back(c->gameObject().name(), m->bounds());
    return out;
  }
  // Draws each side in by 2 mm, so that boxes which merely touch do not count as intersecting.
  static Bounds shrunk(Bounds b) {
    b.extents -= Vec3(0.002f);
    return b;
  }
  engine::RoomLayout layout;
};

TEST_F(HouseShell, SkirtingRunsAlongEveryRoomInsideItAndStopsAtItsDoorways) {
  std::map<std::string, int> boards;
  for (const auto& [name, b] : partsOf("Skirting")) {
    SCOPED_TRACE(name);
    EXPECT_LT(b.max().y, 0.2f);
    // A box lies in a room when its lowest and highest corners both do. Counting the rooms catches
    // a board in a wall, with 0, as well as one in two overlapping rooms, with 2.
    int inside = 0;
    for (const auto& room : layout.rooms)
      if (room.box.contains(b.min()) && room.box.contains(b.max())) ++inside, ++boards[room.name];
    EXPECT_EQ(inside, 1) << "in no room or in two";
    // Only openings that begin at the floor break the skirting; a window starts higher, and a
    // board may run below it.
    for (const auto& o : layout.openings)
      if (o.box.min().y < 0.01f) {
        EXPECT_FALSE(shrunk(b).intersects(o.box)) << "across a doorway";
      }
  }
  // A room without boards reads as 0 from the map and fails here by name.
  for (const auto& room : layout.rooms) EXPECT_GE(boards[room.name], 4) << room.name;
}

TEST_F(HouseShell, ThePathLeadsFlatOverTheGardenFromTheFrontDoorToTheFence) {
  const auto flags = partsOf("Garden Path");
  ASSERT_GE(flags.size(), 5u);
  GameObject* door = world->find("Front Door");
  GameObject* fence = world->find("Exterior/Fence South");
  ASSERT_NE(door, nullptr);
  ASSERT_NE(fence, nullptr);
  // The path is measured along z, between the door's position and the middle of the fence's
  // collider.
  const float doorZ = door->transform().position().z, fenceZ = fence->getComponent<Collider>()->bounds().center.z;
  // Both hold the smallest gap found so far: `nearest` from a flag to the door and `farthest` from
  // a flag to the fence. They start huge so that the first flag replaces them.
  float nearest = 1e9f, farthest = 1e9f;
  for (const auto& [name, b] : flags) {
    SCOPED_TRACE(name);
    EXPECT_LT(b.max().y, 0.03f);
    EXPECT_LT(std::fabs(b.center.x - door->transform().position().x), 1.0f);
    // Shrunk first, so a flag may lie right against the house without counting as inside a room.
    for (const auto& room : layout.rooms) EXPECT_FALSE(shrunk(b).intersects(room.box)) << room.name;
    // The door is at the high end of z and the fence at the low end, so each gap is taken from the
    // flag's side that faces it.
    nearest = std::min(nearest, std::fabs(b.max().z - doorZ));
    farthest = std::min(farthest, std::fabs(b.min().z - fenceZ));
  }
  EXPECT_LT(nearest, 0.2f) << "stops short of the door";
  EXPECT_LT(farthest, 0.2f) << "stops short of the fence";
}

// Each room's corners and middle, at the top of its ceiling, lie under a slope of the roof
// (at the walls, within the slab, which hides the ceiling's edge) and above none.
TEST_F(HouseShell, TheRoofSlopesCoverEveryRoomAboveItsCeilingAndReachPastTheWalls) {
  std::vector<Transform*> slopes;
  // Searching backwards from position 0 can match only at the start, so this picks the names that
  // begin with "Slope".
  for (Transform* c : world->find("Roof")->transform().children())
    if (c->gameObject().name().rfind("Slope", 0) == 0) slopes.push_back(c);
  ASSERT_EQ(slopes.size(), 2u);
  // Both boxes start from a real one and grow by union; starting from an empty box would pull the
  // origin in.
  Bounds house = layout.rooms[0].box, roof = slopes[0]->gameObject().getComponent<MeshRenderer>()->bounds();
  for (const auto& room : layout.rooms) {
    SCOPED_TRACE(room.name);
    // The smallest and largest corners of the two boxes give the box round both.
    house = Bounds::fromMinMax(glm::min(house.min(), room.box.min()), glm::max(house.max(), room.box.max()));
    // The room's box reaches halfway into its ceiling.
    const Vec3 lo = room.box.min(), hi = room.box.max();
    // The added 0.05 takes the point from the middle of the ceiling to its top.
    const float top = hi.y + 0.05f;
    for (const Vec3& p : {Vec3(lo.x, top, lo.z), Vec3(hi.x, top, lo.z), Vec3(lo.x, top, hi.z), Vec3(hi.x, top, hi.z),
                          Vec3(room.box.center.x, top, room.box.center.z)}) {
      int under = 0;
      for (Transform* s : slopes) {
        // In the slope's own space its slab reaches from -0.5 to 0.5 on each axis, whatever its
        // tilt and size. A point with x or z outside that is not under this slope. At y = -3 it is
        // well below, at 0.2 within the slab, which is allowed, and at 0.7 it sticks out on top.
        const Vec3 l = s->inverseTransformPoint(p);
        if (std::fabs(l.x) > 0.5f || std::fabs(l.z) > 0.5f) continue;
        EXPECT_LT(l.y, 0.5f) << toText(p) << " pokes through the roof";
        ++under;
      }
      // One slope is enough; a point near the ridge may be under both.
      EXPECT_GE(under, 1) << toText(p) << " is open to the sky";
    }
  }
  for (Transform* s : slopes) {
    const Bounds b = s->gameObject().getComponent<MeshRenderer>()->bounds();
    roof = Bounds::fromMinMax(glm::min(roof.min(), b.min()), glm::max(roof.max(), b.max()));
  }
  // Axes 0 and 2 are x and z. For a house that begins at x = -5 the roof must begin below -5.3,
  // and likewise on the other sides.
  for (int axis : {0, 2}) {
    EXPECT_LT(roof.min()[axis], house.min()[axis] - 0.3f) << "axis " << axis;
    EXPECT_GT(roof.max()[axis], house.max()[axis] + 0.3f) << "axis " << axis;
  }
}

// The fence shows as posts and rails, but its sides still stop the player over their
// whole height.
TEST_F(HouseShell, TheFenceSidesStopThePlayerOverTheirWholeHeight) {
  for (const char* side : {"Exterior/Fence South", "Exterior/Fence North", "Exterior/Fence West", "Exterior/Fence East"}) {
    SCOPED_TRACE(side);
    GameObject* o = world->find(side);
    ASSERT_NE(o, nullptr);
    // The collider decides what stops the player and the renderer what is seen; here the two
    // differ on purpose, so both boxes are read.
    const Bounds stop = o->getComponent<Collider>()->bounds(), seen = o->getComponent<MeshRenderer>()->bounds();
    EXPECT_NEAR(stop.min().y, 0, 0.01f);
    EXPECT_NEAR(stop.max().y, 1.2f, 0.01f);
    // Two sides run along x and two along z, so the longer of the two horizontal sizes is the
    // length.
    EXPECT_GT(std::max(stop.size().x, stop.size().z), 20.0f);
    EXPECT_LT(seen.size().y, 0.2f) << "a rail, not a wall";
  }
}

}  // namespace
}  // namespace renovo::test
