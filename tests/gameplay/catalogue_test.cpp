// The catalogues: each entry makes its object under the bought items and hands it to
// placement, unpaid; what the selling machine in hand, repeated and wrong entries do.
#include "engine/core/scene_file.hpp"
#include "gameplay/placement_fixture.hpp"

namespace renovo::test {
namespace {

// Describes one catalogue by pointers to members, so that a single loop can drive the different
// lists and fields through the same checks.
struct Catalogue {
  // The operation is called by this name, and the name also opens the line logged for a wrong
  // entry.
  const char* operation;
  const char* listName;
  // Where the call takes its template from; the argument is an index into this list.
  std::vector<std::shared_ptr<Template>> References::*list;
  // Where the call leaves the copy it made. A later purchase from the same catalogue overwrites
  // it.
  Ref<GameObject> Game_Handler::*keep;
  int listNumber;
};

const Catalogue catalogues[] = {
    {"SelectPaint", "paint_prefabs", &References::paint_prefabs, &Game_Handler::paintBucket, 0},
    {"SelectBedRoomItems", "bedroom_prefabs", &References::bedroom_prefabs, &Game_Handler::bedrmItem, 1},
    {"SelectkitchenItems", "kitchen_prefabs", &References::kitchen_prefabs, &Game_Handler::kitchenItem, 2},
    {"SelectWashrmItems", "washroom_prefabs", &References::washroom_prefabs, &Game_Handler::washroomItem, 3},
    {"SelectTVLaunchItems", "tvLaunch_prefabs", &References::tvLaunch_prefabs, &Game_Handler::tvLaunchItem, 4},
    {"SelectOthers", "other_prefabs", &References::other_prefabs, &Game_Handler::door, 5},
};

class Catalogues : public Placement {
 protected:
  // The base set-up must come first, since it provides the references filled in here. Each list
  // then gets one entry, so 0 is a valid index and both -1 and 1 lie just outside.
  void SetUp() override {
    Placement::SetUp();
    newItems = make("New Items");
    refs->newItems = newItems;
    for (const auto& c : catalogues) {
      const std::string name = std::string("Entry of ") + c.listName;
      (refs->*c.list).push_back(entry(name, c.listNumber));
    }
  }
  // Reads the objects into a scene of their own, outside the active one, and moves that scene into
  // the template, which then owns it.
  std::shared_ptr<Template> fromText(const std::string& json) {
    auto storage = std::make_unique<Scene>("storage", -1);
    engine::readSceneText(json, "test", *storage, world->resources());
    return std::make_shared<Template>(std::move(storage));
  }
  // The entry has a position and a turn away from zero, so a copy that lost the template's pose
  // would be noticed. It is marked new with a price of 50, and prefabNumber 0 matches its index in
  // the list.
  std::shared_ptr<Template> entry(const std::string& name, int listNumber) {
    return fromText(R"({"objects": [{"name": ")" + name + R"(", "tag": "moveable", "position": [1, 0.5, 2],
        "euler": [0, 30, 0], "components": [{"class": "BoxCollider"}, {"class": "KinematicBody"},
        {"class": "Interactable_Item", "fields": {"isNew": true, "price": 50, "prefabNumber": 0,
         "listNumber": )" + std::to_string(listNumber) + R"(}}, {"class": "ObjectMove", "fields": {"_layerMask": 1}}]}]})");
  }
  // The assertion leaves only this helper when the name is unknown, so callers still have to check
  // the copy before using it.
  void choose(const Catalogue& c, int num) { ASSERT_TRUE(game->call(c.operation, Value(num))); }

  GameObject* newItems = nullptr;
};

TEST_F(Catalogues, EachEntryIsMadeUnderTheBoughtItemsAndStartsMovingUnpaid) {
  // 20 coins are fewer than the price of 50, so any check of the balance at this stage would show
  // up as a missing copy or a changed total.
  startWithCoins(20);
  for (const auto& c : catalogues) {
    SCOPED_TRACE(c.operation);
    // Clicks add up over the loop, so each pass compares with the count just before its own call.
    const int clicks = audio->playCount();
    choose(c, 0);
    GameObject* copy = (game->*c.keep).get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), std::string("Entry of ") + c.listName + "(Clone)");
    EXPECT_EQ(copy->transform().parent(), &newItems->transform());
    EXPECT_EQ(copy->transform().position(), Vec3(1, 0.5f, 2)) << "at the template's pose";
    EXPECT_EQ(copy->transform().eulerAngles(), Vec3(0, 30, 0));
    EXPECT_EQ(audio->playCount(), clicks + 1);
    EXPECT_EQ(audio->lastClip(), "click");
    EXPECT_EQ(game->selectedObject.get(), copy);
    EXPECT_TRUE(copy->getComponent<ObjectMove>()->isSelected);
    // While it is being moved, an ordinary item has a trigger collider; the bought door further
    // down is the exception.
    EXPECT_TRUE(copy->getComponent<BoxCollider>()->isTrigger());
    EXPECT_TRUE(placeBtn->activeSelf());
    EXPECT_TRUE(cancelBtn->activeSelf());
    EXPECT_TRUE(desc(copy).isNew);
    EXPECT_EQ(ui->totalCoins, 20) << "nothing is paid before placing, whatever the balance";
  }
  // One child for each catalogue: no call made a second copy or put its copy elsewhere.
  EXPECT_EQ(newItems->transform().childCount(), std::size(catalogues));
}

TEST_F(Catalogues, ABoughtDoorKeepsItsSolidCollider) {
  startWithCoins(0);
  refs->other_prefabs.push_back(fromText(R"({"objects": [{"name": "Door", "tag": "moveable", "components": [
      {"class": "BoxCollider"}, {"class": "KinematicBody"},
      {"class": "Interactable_Item", "fields": {"isNew": true, "isWallItem": true, "listNumber": 5, "prefabNumber": 1}},
      {"class": "ObjectMove"}], "children": [{"name": "Leaf", "tag": "door"}]}]})"));
  // Index 1, because the set-up already placed an entry at 0 in this list.
  game->SelectOthers(1);
  ASSERT_TRUE(game->door);
  EXPECT_EQ(game->selectedObject.get(), game->door.get());
  // Unlike the entries above, this one is a wall item with a child tagged as a door, and its
  // collider stays solid though it is selected.
  EXPECT_FALSE(game->door->getComponent<BoxCollider>()->isTrigger());
}

// The selling machine normally sells what is interacted with. A fresh purchase must go to
// placement instead, neither sold nor disabled, and must not turn into coins.
TEST_F(Catalogues, WithTheSellingMachineInHandAPurchaseIsPickedUpNotSold) {
  startWithCoins(0);
  hold(Tools::SellingMachine);
  for (const auto& c : catalogues) {
    SCOPED_TRACE(c.operation);
    choose(c, 0);
    GameObject* copy = (game->*c.keep).get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_FALSE(desc(copy).isSold);
    EXPECT_FALSE(desc(copy).isDisable);
    EXPECT_EQ(ui->totalCoins, 0) << "an unpaid item brings in no coins";
    EXPECT_EQ(game->selectedObject.get(), copy);
  }
}

TEST_F(Catalogues, ASecondPurchaseBecomesTheSelectedObjectWhileTheFirstKeepsMoving) {
  startWithCoins(100);
  game->SelectBedRoomItems(0);
  // Kept in a reference of its own, because the second purchase replaces the one in bedrmItem.
  Ref<GameObject> first = game->bedrmItem;
  game->SelectBedRoomItems(0);
  Ref<GameObject> second = game->bedrmItem;
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(game->selectedObject.get(), second.get());
  // Aims at a floor point with x 0.5; the first item started at x 1, so reaching 0.5 proves that
  // it still moves.
  lookAt(Vec3(0.5f, 0, 1.6f));
  world->frame();
  EXPECT_TRUE(first->getComponent<ObjectMove>()->isSelected);
  EXPECT_NEAR(first->transform().position().x, 0.5f, 1e-4f) << "the first still follows the crosshair";
  // Placing acts on the selected object only: the second item is paid for, 100 - 50 = 50, while
  // the first stays new and unpaid.
  ui->PlaceObject();
  EXPECT_FALSE(second->getComponent<ObjectMove>()->isSelected);
  EXPECT_TRUE(first->getComponent<ObjectMove>()->isSelected);
  EXPECT_EQ(ui->totalCoins, 50);
  EXPECT_TRUE(desc(first.get()).isNew);
}

TEST_F(Catalogues, AnEntryOutsideItsCatalogueLogsOneLineAndMakesNothing) {
  startWithCoins(0);
  for (const auto& c : catalogues) {
    for (int num : {-1, 1}) {
      SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(num));
      Log::clearCapture();
      const int clicks = audio->playCount();
      choose(c, num);
      // Compares the whole captured log, so a second line would fail as well as a wrong one.
      EXPECT_EQ(Log::captured(), std::vector<std::string>{std::string("Game_Handler.") + c.operation + ": References." +
                                                          c.listName + " has no element " + std::to_string(num)});
      EXPECT_EQ(audio->playCount(), clicks);
      // The field is still empty because this test makes no valid purchase before the wrong ones.
      EXPECT_FALSE(game->*c.keep);
    }
  }
  EXPECT_EQ(newItems->transform().childCount(), 0u);
}

}  // namespace
}  // namespace renovo::test
