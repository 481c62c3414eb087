// What the action button does to the aimed object: the selling rule, the tag rules, paint,
// the finishes and their charges against the settings store.
#include "gameplay/door_handler.hpp"
#include "gameplay/game_scene_fixture.hpp"
#include "gameplay/object_move.hpp"
#include "platform/animation.hpp"

namespace renovo::test {
namespace {

using gameplay::Door_Handler;
using gameplay::ObjectMove;

// Fixture for the plain tests below and, through Finishes, for the parameterised ones. Indexes
// into tools are the numeric values of Tools, so tools[3] is the paint roller and tools[4] the
// wallpaper; reordering the enum would break the tests that use literal indexes.
class InteractionRules : public GameScene {
 protected:
  // Aims at `target` and presses the action button.
  void act(GameObject* target) {
    // The frame lets the aim check find the target, which must happen before the press. ASSERT_EQ
    // returns only from act, so after a wrong aim the button stays unpressed while the calling
    // test goes on to its own expectations.
    world->frame();
    ASSERT_EQ(refs->currentInteractingItem.get(), target);
    ui->ActionBtnClicked();
  }
  MeshRenderer& head() { return *tools[3]->transform().child(0)->gameObject().getComponent<MeshRenderer>(); }
  // A bucket carries its paint in two places: the number in prefabNumber, which ends up in
  // ui->paintNumber, and the material on a child's renderer, which ends up on the tool's head.
  GameObject* bucket(int paintNumber, const std::shared_ptr<Material>& paint) {
    GameObject* b = item("Bucket", "paint");
    desc(b).prefabNumber = paintNumber;
    make("Paint", b)->addComponent<MeshRenderer>()->setMaterial(paint);
    return b;
  }
};

TEST_F(InteractionRules, TheSellingMachineSellsWhateverItIsUsedOnForItsPrice) {
  startWithCoins(10);
  hold(Tools::SellingMachine);
  // Runs on through the loop because the balance is not reset between tags: 10 at the start, 50
  // after the first sale and 250 after the sixth.
  int coins = 10;
  // Each sold target goes away, so the next one stands in front of the camera.
  for (const char* tag : {"moveable", "wall", "floor", "dirt", "garbage", "Untagged"}) {
    SCOPED_TRACE(tag);
    GameObject* target = item(std::string("Target ") + tag, tag);
    desc(target).price = 40;
    desc(target).isSaleAble = false;  // selling does not ask
    const int clicks = audio->playCount();
    act(target);
    EXPECT_FALSE(target->activeSelf());
    EXPECT_TRUE(desc(target).isDisable);
    EXPECT_TRUE(desc(target).isSold);
    coins += 40;
    EXPECT_EQ(ui->totalCoins, coins);
    EXPECT_EQ(coinText->text, "$" + std::to_string(coins));
    EXPECT_EQ(audio->playCount(), clicks + 1) << "only the button's click";
    EXPECT_EQ(settings.getInt("Coins", -1), 10) << "a sale reaches the store only on saving";
  }
}

TEST_F(InteractionRules, SellingADoorLeafTakesItsDoorButPaysOnlyTheLeaf) {
  startWithCoins(0);
  GameObject* frame = make("Frame");
  // The two prices differ so that the total tells which was paid: 70 is the leaf alone, 500 would
  // be the frame and 570 both.
  frame->addComponent<Interactable_Item>()->price = 500;
  GameObject* leaf = item("Leaf", "door");
  leaf->transform().setParent(&frame->transform());
  desc(leaf).price = 70;
  hold(Tools::SellingMachine);
  act(leaf);
  EXPECT_FALSE(leaf->activeSelf());
  EXPECT_FALSE(frame->activeSelf());
  EXPECT_TRUE(frame->getComponent<Interactable_Item>()->isDisable);
  EXPECT_FALSE(frame->getComponent<Interactable_Item>()->isSold);
  EXPECT_EQ(ui->totalCoins, 70);
}

TEST_F(InteractionRules, AnUnpaidPurchaseIsNotSoldButPickedUp) {
  startWithCoins(0);
  GameObject* bought = item("Bought", "moveable");
  bought->addComponent<ObjectMove>();
  desc(bought).price = 300;
  // isNew turns the press with the selling machine into a pickup, so the 300 is not paid out. The
  // pickup needs the ObjectMove added above.
  desc(bought).isNew = true;
  hold(Tools::SellingMachine);
  act(bought);
  EXPECT_TRUE(bought->activeSelf());
  EXPECT_FALSE(desc(bought).isSold);
  EXPECT_EQ(ui->totalCoins, 0);
  EXPECT_EQ(game->selectedObject.get(), bought);
}

TEST_F(InteractionRules, LitterDirtAndGrassGoAwayWithAnyTool) {
  startWithCoins(0);
  struct Case {
    const char* tag;
    Tools tool;
    bool pickupSound;
  };
  // Three different tools, none of them the selling machine, which would sell the target instead
  // and set isSold.
  for (const Case c : {Case{"garbage", Tools::Broom, true}, Case{"dirt", Tools::EmptyHand, false},
                       Case{"grass", Tools::PaintRoller, false}}) {
    SCOPED_TRACE(c.tag);
    GameObject* target = item(std::string("Target ") + c.tag, c.tag);
    hold(c.tool);
    act(target);
    EXPECT_FALSE(target->activeSelf());
    EXPECT_TRUE(desc(target).isDisable);
    EXPECT_FALSE(desc(target).isSold);
    // The garbage clip must come after the button's click to be the last one; the other tags add
    // no sound, so the click remains last.
    EXPECT_EQ(audio->lastClip(), c.pickupSound ? "garbage" : "click");
  }
}

TEST_F(InteractionRules, ADoorPlaysItsSoundAndToggles) {
  startWithCoins(0);
  GameObject* leaf = item("Leaf", "door");
  auto* anim = leaf->addComponent<Animator>();
  auto* handler = leaf->addComponent<Door_Handler>();
  act(leaf);
  EXPECT_EQ(audio->lastClip(), "door");
  EXPECT_FALSE(handler->closed());
  EXPECT_TRUE(anim->isTriggerSet("opening"));
  // Pressed directly, without act, because the leaf is still the aimed object from the frame run
  // before. Closing also has to clear the opening trigger, or both would be set at once.
  ui->ActionBtnClicked();
  EXPECT_TRUE(handler->closed());
  EXPECT_TRUE(anim->isTriggerSet("closing"));
  EXPECT_FALSE(anim->isTriggerSet("opening"));
}

TEST_F(InteractionRules, ATagWithoutARuleOnlyLogsDefault) {
  startWithCoins(0);
  GameObject* target = item("Target", "Untagged");
  act(target);
  EXPECT_EQ(logged("default"), 1);
  EXPECT_TRUE(target->activeSelf());
  EXPECT_FALSE(desc(target).isDisable);
}

TEST_F(InteractionRules, PickingUpHandsTheObjectToPlacement) {
  startWithCoins(0);
  GameObject* chair = item("Chair", "moveable");
  auto* move = chair->addComponent<ObjectMove>();
  act(chair);
  EXPECT_TRUE(move->isSelected);
  EXPECT_EQ(game->selectedObject.get(), chair);
  EXPECT_TRUE(placeBtn->activeSelf());
  EXPECT_TRUE(cancelBtn->activeSelf());
  EXPECT_TRUE(chair->getComponent<BoxCollider>()->isTrigger());
}

TEST_F(InteractionRules, ADoorFrameKeepsItsSolidColliderWhenPickedUp) {
  startWithCoins(0);
  GameObject* frame = item("Frame", "moveable");
  frame->addComponent<ObjectMove>();
  // This child tagged door is all that sets the frame apart from the chair above, and it is what
  // keeps the collider from becoming a trigger.
  make("Leaf", frame)->setTag("door");
  act(frame);
  EXPECT_EQ(game->selectedObject.get(), frame);
  EXPECT_FALSE(frame->getComponent<BoxCollider>()->isTrigger());
}

TEST_F(InteractionRules, WithoutAMovementComponentNothingIsPickedUp) {
  startWithCoins(0);
  GameObject* statue = item("Statue", "moveable");
  act(statue);
  EXPECT_FALSE(game->selectedObject);
  EXPECT_FALSE(placeBtn->activeSelf());
  EXPECT_FALSE(statue->getComponent<BoxCollider>()->isTrigger());
}

TEST_F(InteractionRules, ABucketGivesPaintFiveTimesToWhateverIsInHand) {
  startWithCoins(0);
  auto blue = namedMaterial("blue paint", Color(0, 0, 1, 1));
  GameObject* b = bucket(3, blue);
  hold(Tools::Broom);
  world->frame();
  GameObject* broomHead = make("BroomHead", tools[2]);
  broomHead->addComponent<MeshRenderer>();
  act(b);
  EXPECT_TRUE(tools[2]->getComponent<Tools_Handler>()->havePaint);
  EXPECT_EQ(broomHead->getComponent<MeshRenderer>()->sharedMaterial(), blue);
  EXPECT_FALSE(tools[3]->getComponent<Tools_Handler>()->havePaint) << "the roller stays empty";
  EXPECT_EQ(ui->paintNumber, 3);
  EXPECT_EQ(logged("paintUseNum: 1"), 1);

  hold(Tools::PaintRoller);
  // The count belongs to the bucket and not to the tool, so the broom's load was number 1 and the
  // roller starts at 2. Loads 3 to 5 go to a roller that already has paint and still count.
  for (int use = 2; use <= 5; ++use) {
    act(b);
    EXPECT_EQ(logged("paintUseNum: " + std::to_string(use)), 1);
  }
  EXPECT_FALSE(b->activeSelf()) << "the fifth load empties it";
  EXPECT_FALSE(desc(b).isDisable);
  // Switched on by hand so it can be aimed at again. With the count at 5 a press neither raises it
  // nor logs, and the capture is cleared first because the earlier loads left matching lines.
  b->setActive(true);
  Log::clearCapture();
  act(b);
  EXPECT_EQ(desc(b).paintUseNum, 5);
  EXPECT_FALSE(loggedStartingWith("paintUseNum: "));
}

TEST_F(InteractionRules, PaintingAWallGivesBothSlotsThePaintAndRecordsIt) {
  startWithCoins(0);
  auto green = namedMaterial("green paint", Color::green());
  GameObject* b = bucket(2, green);
  hold(Tools::PaintRoller);
  world->frame();
  act(b);
  b->setActive(false);
  ui->paintNumber = 6;  // the record keeps what the number holds when painting
  GameObject* wall = item("Wall", "wall");
  desc(wall).itemNumber = 4;
  auto old = namedMaterial("old", Color::black());
  // Starts with three slots so that the expected two prove the whole list is replaced and not just
  // recoloured slot by slot.
  wall->getComponent<MeshRenderer>()->setMaterials({old, old, old});
  act(wall);
  const auto& slots = wall->getComponent<MeshRenderer>()->sharedMaterials();
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0], green);
  EXPECT_EQ(slots[1], green);
  // mat is the roller's clean look. With havePaint cleared too, one load covers one wall and the
  // next needs a new one.
  EXPECT_EQ(head().sharedMaterial(), tools[3]->getComponent<Tools_Handler>()->mat) << "the roller is clean again";
  EXPECT_FALSE(tools[3]->getComponent<Tools_Handler>()->havePaint);
  // Type 0 stands for paint and 1 for a bought finish, as in Finishes. The key ends in the wall's
  // itemNumber, here 4.
  EXPECT_EQ(settings.getInt("type4", -1), 0);
  EXPECT_EQ(settings.getInt("wallPaintNum4", -1), 6);
  EXPECT_EQ(settings.getInt("isMatChange4", -1), 1);
  EXPECT_EQ(ui->totalCoins, 0) << "paint is free";
}

TEST_F(InteractionRules, PaintingAFloorSetsItsOneMaterialAndRecordsIt) {
  startWithCoins(0);
  auto red = namedMaterial("red paint", Color::red());
  GameObject* b = bucket(1, red);
  hold(Tools::PaintRoller);
  world->frame();
  act(b);
  b->setActive(false);
  GameObject* floor = item("Floor", "floor");
  desc(floor).itemNumber = 2;
  act(floor);
  EXPECT_EQ(floor->getComponent<MeshRenderer>()->sharedMaterials().size(), 1u);
  EXPECT_EQ(floor->getComponent<MeshRenderer>()->sharedMaterial(), red);
  // Floors use their own key names, so floor 2 and wall 2 do not overwrite each other's record.
  EXPECT_EQ(settings.getInt("typeFloor2", -1), 0);
  EXPECT_EQ(settings.getInt("floorPaintNum2", -1), 1);
  EXPECT_EQ(settings.getInt("floorisMatChange2", -1), 1);
}

TEST_F(InteractionRules, ARollerWithoutPaintLeavesTheWallAlone) {
  startWithCoins(0);
  hold(Tools::PaintRoller);
  GameObject* wall = item("Wall", "wall");
  auto before = wall->getComponent<MeshRenderer>()->sharedMaterial();
  act(wall);
  EXPECT_EQ(wall->getComponent<MeshRenderer>()->sharedMaterial(), before);
  EXPECT_FALSE(settings.hasKey("isMatChange0"));
}

// Wallpaper on walls for 25, tiles on floors for 30: the balance in play and the stored
// one are each charged from their own value, and the stored one never drops below 0.
struct FinishCase {
  // Becomes the last part of the test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* tag;
  Tools tool;
  int coins;   // in play
  int stored;  // in the store; -1 absent
  // Depends on the coins in play alone: 24 in play is refused for wallpaper even with 100 stored,
  // and 60 in play is enough with 10 stored.
  bool applied;
  int coinsAfter;
  // For an applied finish, the stored value less the price, held at 0: 31 less 30 for tiles gives
  // 1, while 10 less 25 for wallpaper gives 0 and not -15.
  int storedAfter;
};

class Finishes : public InteractionRules, public ::testing::WithParamInterface<FinishCase> {};

const FinishCase finishCases[] = {
    {"WallpaperExactlyAffordable", "wall", Tools::Wallpaper, 25, 25, true, 0, 0},
    {"WallpaperOneShort", "wall", Tools::Wallpaper, 24, 100, false, 24, 100},
    {"WallpaperAfterAnUnsavedSale", "wall", Tools::Wallpaper, 140, 100, true, 115, 75},
    {"WallpaperWithLittleStored", "wall", Tools::Wallpaper, 60, 10, true, 35, 0},
    {"WallpaperWithNothingStored", "wall", Tools::Wallpaper, 60, -1, true, 35, 0},
    {"TilesExactlyAffordable", "floor", Tools::FloorTiles, 30, 30, true, 0, 0},
    {"TilesOneShort", "floor", Tools::FloorTiles, 29, 100, false, 29, 100},
    {"TilesWithLittleStored", "floor", Tools::FloorTiles, 100, 29, true, 70, 0},
    {"TilesStoredAboveCost", "floor", Tools::FloorTiles, 100, 31, true, 70, 1},
};

TEST_P(Finishes, ChargeThePriceOnceAndRecordTheFinish) {
  const FinishCase& c = GetParam();
  // startWithCoins sets both balances, so the one in play is overwritten afterwards. A stored -1
  // cannot be passed on: it starts from 0 and then loses its key.
  startWithCoins(c.stored < 0 ? 0 : c.stored);
  if (c.stored < 0) settings.deleteKey("Coins");
  ui->totalCoins = c.coins;
  hold(c.tool);
  ui->paintNumber = 7;
  GameObject* tool = tools[static_cast<int>(c.tool)];
  auto look = tool->getComponent<MeshRenderer>()->sharedMaterial();
  GameObject* surface = item("Surface", c.tag);
  desc(surface).itemNumber = 3;
  auto before = surface->getComponent<MeshRenderer>()->sharedMaterial();
  act(surface);

  const bool wall = std::string(c.tag) == "wall";
  const auto& slots = surface->getComponent<MeshRenderer>()->sharedMaterials();
  EXPECT_EQ(ui->totalCoins, c.coinsAfter);
  // An absent key reads as -1, so the row with nothing stored, which expects 0, also proves that
  // paying creates the key.
  EXPECT_EQ(settings.hasKey("Coins") ? settings.getInt("Coins", 0) : -1, c.storedAfter < 0 ? -1 : c.storedAfter);
  EXPECT_EQ(moneyPanel->activeSelf(), !c.applied);
  EXPECT_EQ(ui->isEnoughCoins, c.applied);
  const std::string type = wall ? "type3" : "typeFloor3";
  const std::string number = wall ? "wallPaintNum3" : "floorPaintNum3";
  const std::string changed = wall ? "isMatChange3" : "floorisMatChange3";
  if (c.applied) {
    EXPECT_EQ(coinText->text, "$" + std::to_string(c.coinsAfter));
    ASSERT_EQ(slots.size(), wall ? 2u : 1u);
    for (const auto& m : slots) EXPECT_EQ(m, look);
    EXPECT_FALSE(tool->activeSelf()) << "the tool is used up";
    EXPECT_EQ(ui->curSelectedToolName, c.tool) << "the selection stays";
    EXPECT_EQ(settings.getInt(type, -1), 1);
    EXPECT_EQ(settings.getInt(number, -1), 7);
    EXPECT_EQ(settings.getInt(changed, -1), 1);
  } else {
    EXPECT_EQ(surface->getComponent<MeshRenderer>()->sharedMaterial(), before);
    EXPECT_TRUE(tool->activeSelf());
    EXPECT_FALSE(settings.hasKey(changed));
  }
}

std::string finishName(const ::testing::TestParamInfo<FinishCase>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Charges, Finishes, ::testing::ValuesIn(finishCases), finishName);

TEST_F(InteractionRules, TheHiddenWallpaperToolStillPapersTheNextWall) {
  startWithCoins(100);
  hold(Tools::Wallpaper);
  GameObject* first = item("First", "wall");
  act(first);
  // The rest only means something with a hidden tool, so the test stops here if the first wall did
  // not use it up.
  ASSERT_FALSE(tools[4]->activeSelf());
  first->setActive(false);
  GameObject* second = item("Second", "wall");
  desc(second).itemNumber = 1;
  act(second);
  EXPECT_EQ(second->getComponent<MeshRenderer>()->sharedMaterial(), tools[4]->getComponent<MeshRenderer>()->sharedMaterial());
  // Two walls at 25 each: 100, then 75, then 50, in play and in the store alike.
  EXPECT_EQ(ui->totalCoins, 50);
  EXPECT_EQ(settings.getInt("Coins", -1), 50);
}

}  // namespace
}  // namespace renovo::test
