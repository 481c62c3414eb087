// The coin balance and its price check, tool selection and the screen's buttons.
#include <limits>

#include "gameplay/door_handler.hpp"
#include "gameplay/game_scene_fixture.hpp"
#include "gameplay/object_move.hpp"
#include "platform/animation.hpp"

namespace renovo::test {
namespace {

class Coins : public GameScene {};

// Walks the check around the exact price: 30 for 30 passes, 29 for 30 fails, and a price of 0
// passes with an empty balance. The check itself never takes coins.
TEST_F(Coins, ThePriceCheckPassesAtTheExactPriceAndNeverHidesThePanel) {
  struct Case {
    int balance, price;
    bool enough;
  };
  startWithCoins(0);
  for (const Case c : {Case{30, 30, true}, Case{29, 30, false}, Case{31, 30, true}, Case{0, 0, true}, Case{0, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.balance) + " for " + std::to_string(c.price));
    // Hidden again for each case, because a passing check would leave it open from a failing one.
    moneyPanel->setActive(false);
    ui->totalCoins = c.balance;
    ui->CheckforCoins(c.price);
    EXPECT_EQ(ui->isEnoughCoins, c.enough);
    EXPECT_EQ(moneyPanel->activeSelf(), !c.enough);
    EXPECT_EQ(ui->totalCoins, c.balance);
  }
  // A price of 5 against 0 coins opens the panel; the second check passes with 10 coins but does
  // not close it.
  ui->totalCoins = 0;
  ui->CheckforCoins(5);
  ui->totalCoins = 10;
  ui->CheckforCoins(5);
  EXPECT_TRUE(ui->isEnoughCoins);
  EXPECT_TRUE(moneyPanel->activeSelf()) << "a passing check leaves the panel as it was";
}

// Adding 11 to a balance 10 below the largest int would overflow, so the credit stops at the
// largest value. The case with exactly 10 reaches the same value without being cut.
TEST_F(Coins, CreditsShowTheBalanceAndStopAtTheLargestBalance) {
  struct Case {
    int balance, amount, after;
  };
  startWithCoins(0);
  const int top = std::numeric_limits<int>::max();
  for (const Case c : {Case{125, 0, 125}, Case{0, 40, 40}, Case{top - 10, 10, top}, Case{top - 10, 11, top},
                       Case{top, top, top}}) {
    ui->totalCoins = c.balance;
    ui->AddCoins(c.amount);
    EXPECT_EQ(ui->totalCoins, c.after) << c.balance << " + " << c.amount;
    EXPECT_EQ(coinText->text, "$" + std::to_string(c.after));
  }
  // The default of -1 would come back for a missing key, so 0 shows that the stored balance exists
  // and is still the starting one.
  EXPECT_EQ(settings.getInt("Coins", -1), 0) << "credits reach the store only on saving";
}

// Three cases separate the conditions. A new item at 60 with 100 coins leaves 40; with 59 coins
// nothing is taken but the line is still logged; an item already paid for changes nothing and logs
// nothing.
TEST_F(Coins, DeductChargesOnlyAnUnpaidSelectedItemThatTheBalanceCovers) {
  struct Case {
    bool isNew;
    int balance, price;
    int after;
    bool logged;
  };
  startWithCoins(0);
  GameObject* sofa = item("Sofa", "moveable");
  sofa->addComponent<gameplay::ObjectMove>();
  // The charge takes its price and its new mark from the selected object, so one item can be
  // rewritten for each case.
  game->selectedObject = sofa;
  for (const Case c : {Case{true, 100, 60, 40, true}, Case{true, 59, 60, 59, true}, Case{false, 100, 60, 100, false}}) {
    Log::clearCapture();
    desc(sofa).isNew = c.isNew;
    desc(sofa).price = c.price;
    ui->totalCoins = c.balance;
    ui->DeductCoins();
    EXPECT_EQ(ui->totalCoins, c.after);
    EXPECT_EQ(logged("deduct coins"), c.logged ? 1 : 0);
  }
  EXPECT_EQ(settings.getInt("Coins", -1), 0);
}

// The item is given no controller here, yet the sale reaches this one: 5 + 12 = 17, and the text
// follows at once.
TEST_F(Coins, ASaleCreditsTheSharedControllersBalance) {
  startWithCoins(5);
  GameObject* lamp = item("Lamp", "moveable");
  desc(lamp).price = 12;
  desc(lamp).SetCoins();
  EXPECT_EQ(ui->totalCoins, 17);
  EXPECT_EQ(coinText->text, "$17");
}

class ToolsAndButtons : public GameScene {};

TEST_F(ToolsAndButtons, SelectingAToolShowsOnlyItsObjectAndLogsItsIndex) {
  startWithCoins(0);
  EXPECT_EQ(ui->curSelectedToolName, Tools::EmptyHand);
  EXPECT_FALSE(refs->currSelectedTool) << "nothing in hand before the first selection";
  // The second 6 selects the tool already in hand: it must stay shown, and it still logs and
  // clicks.
  for (int t : {3, 0, 6, 6}) {
    Log::clearCapture();
    const int clicks = audio->playCount();
    ui->SelectTool(t);
    EXPECT_EQ(static_cast<int>(ui->curSelectedToolName), t);
    EXPECT_EQ(refs->currSelectedTool.get(), tools[static_cast<std::size_t>(t)]);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tools[static_cast<std::size_t>(i)]->activeSelf(), i == t) << i;
    EXPECT_EQ(logged("select tool number: " + std::to_string(t)), 1);
    // Looks for the line of another index, 1 when the tool is 0 and otherwise 0, so a stray line
    // for a different tool is caught.
    EXPECT_FALSE(loggedStartingWith("select tool number: " + std::to_string(t == 0 ? 1 : 0)));
    EXPECT_EQ(audio->playCount(), clicks + 1);
    EXPECT_EQ(audio->lastClip(), "click");
  }
}

TEST_F(ToolsAndButtons, PaintStaysOnTheRollerWhileOtherToolsAreInHand) {
  startWithCoins(0);
  hold(Tools::PaintRoller);
  world->frame();
  // Set after a frame with the roller in hand, so the handler's first-frame work is already done
  // and cannot reset the flag.
  tools[3]->getComponent<Tools_Handler>()->havePaint = true;
  hold(Tools::EmptyHand);
  hold(Tools::PaintRoller);
  GameObject* wall = item("Wall", "wall");
  desc(wall).itemDescription = "Needs paint";
  world->frame();
  // "Paint" in place of the wall's own description shows that the flag outlived the change to the
  // empty hand and back.
  EXPECT_EQ(prompt->text, "Paint");
}

TEST_F(ToolsAndButtons, TheRollerStartsCleanWithACopyOfItsCleanLook) {
  startWithCoins(0);
  hold(Tools::PaintRoller);
  world->frame();
  auto* handler = tools[3]->getComponent<Tools_Handler>();
  ASSERT_TRUE(handler->mat);
  // Different objects with equal colours: painting can then change the roller's material without
  // altering the clean one it has to return to.
  EXPECT_NE(handler->mat, handler->originalMat);
  EXPECT_EQ(handler->mat->color(), handler->originalMat->color());
  auto* head = tools[3]->transform().child(0)->gameObject().getComponent<MeshRenderer>();
  EXPECT_EQ(head->sharedMaterial()->color(), handler->originalMat->color());
  // The suffix marks a material instance made for this renderer, so the shared "dirty" material is
  // not the one that was recoloured.
  EXPECT_EQ(head->sharedMaterial()->name(), "dirty (Instance)") << "its own copy took the clean look";
}

TEST_F(ToolsAndButtons, TheToolBarButtonAlternatesItsTriggers) {
  startWithCoins(0);
  GameObject* bar = make("ToolBar");
  auto* anim = bar->addComponent<Animator>();
  ui->ShowTools(bar);
  EXPECT_TRUE(ui->isToolsShown);
  EXPECT_TRUE(anim->isTriggerSet("showtools"));
  // Nothing consumes the trigger, since no frame runs here. Without the reset, the last check
  // would still find it set from the first press.
  anim->resetTrigger("showtools");
  ui->ShowTools(bar);
  EXPECT_FALSE(ui->isToolsShown);
  EXPECT_TRUE(anim->isTriggerSet("hidetools"));
  EXPECT_FALSE(anim->isTriggerSet("showtools"));
}

// Covers two cases: no target at all, where the action button logs its own line and clicks, and a
// wall as target, where the open button only clicks.
TEST_F(ToolsAndButtons, ButtonsWithNothingToActOnOnlyClick) {
  startWithCoins(0);
  world->frame();
  ASSERT_FALSE(refs->currentInteractingItem);
  Log::clearCapture();
  ui->ActionBtnClicked();
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"ActionBtnClicked"});
  EXPECT_EQ(audio->playCount(), 1);

  GameObject* wall = item("Wall", "wall");
  // A frame is needed for the aim check to pick up the new wall before the button is pressed.
  world->frame();
  Log::clearCapture();
  ui->OpenDoor();
  EXPECT_TRUE(Log::captured().empty());
  EXPECT_EQ(audio->playCount(), 2);
  // The button takes up the aimed object even though it is no door and nothing is done to it.
  EXPECT_EQ(ui->interactingObject(), wall);
  EXPECT_TRUE(wall->activeSelf());
}

TEST_F(ToolsAndButtons, TheOpenButtonTogglesTheAimedDoor) {
  startWithCoins(0);
  GameObject* leaf = item("Leaf", "door");
  auto* anim = leaf->addComponent<Animator>();
  auto* handler = leaf->addComponent<gameplay::Door_Handler>();
  // The aim check has to run once so that the button finds the door as its target.
  world->frame();
  ui->OpenDoor();
  EXPECT_FALSE(handler->closed());
  EXPECT_TRUE(anim->isTriggerSet("opening"));
  // Checks the last clip played, so a door sound started by the button itself after the click
  // would fail here.
  EXPECT_EQ(audio->lastClip(), "click") << "the open button clicks; the door sound is the action's";
}

TEST_F(ToolsAndButtons, UseItemBringsThePlayerBackAndHidesTheActionButton) {
  startWithCoins(0);
  GameObject* player = make("Player");
  // Switched off first, so the check below proves that the call brings the player back.
  player->setActive(false);
  game->player = player;
  ui->UseItem();
  EXPECT_TRUE(player->activeSelf());
  EXPECT_FALSE(actionBtn->activeSelf());
  EXPECT_EQ(audio->lastClip(), "click");
}

}  // namespace
}  // namespace renovo::test
