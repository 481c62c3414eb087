// The aim check: what the crosshair, the prompt, the price display and the open button
// show for each tag and tool.
#include "gameplay/game_scene_fixture.hpp"

namespace renovo::test {
namespace {

// Unchanged means that the frame leaves the button as it found it, so it can only be told from
// Shown and Hidden by trying both earlier states.
enum class Button { Shown, Hidden, Unchanged };

// One row of the table: the situation set up before the frame (tag, tool, paint, saleable) and the
// three outputs expected after it.
struct AimRow {
  const char* tag;
  Tools tool;
  bool paint;        // the tool in hand carries paint
  bool saleable;
  const char* prompt;
  // "--" stands for no price. A price shows as "$40" only in rows with the selling machine in hand
  // and a saleable target.
  const char* price;
  Button open;
};

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each name
// to be unique. The index gives the uniqueness, since a tag and tool pair can repeat: rows 1 and 2
// are both a door with the selling machine.
std::string rowName(const ::testing::TestParamInfo<AimRow>& info) {
  std::string tag = info.param.tag;
  // The cast matters because std::isalnum is undefined for negative values, which a plain char can
  // hold.
  tag.erase(std::remove_if(tag.begin(), tag.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
            tag.end());
  return std::to_string(info.index) + "_" + tag + "_" + gameplay::toolNames()[static_cast<int>(info.param.tool)];
}

// Joins the scene fixture to the row parameter, so a fresh scene is set up for each row.
class AimTable : public GameScene, public ::testing::WithParamInterface<AimRow> {};

// Every aimed item has the description "Desc" and the price 40.
const AimRow aimRows[] = {
    {"door", Tools::EmptyHand, false, true, "Desc", "--", Button::Shown},
    {"door", Tools::SellingMachine, false, true, "", "$40", Button::Shown},
    {"door", Tools::SellingMachine, false, false, "Desc", "--", Button::Shown},
    {"wall", Tools::PaintRoller, false, true, "Desc", "--", Button::Hidden},
    {"wall", Tools::PaintRoller, true, true, "Paint", "--", Button::Hidden},
    {"wall", Tools::Wallpaper, false, true, "Apply wallpaper", "--", Button::Hidden},
    {"wall", Tools::FloorTiles, false, true, "", "--", Button::Hidden},
    {"wall", Tools::SellingMachine, false, true, "", "--", Button::Hidden},
    {"floor", Tools::PaintRoller, false, true, "Desc", "--", Button::Hidden},
    {"floor", Tools::PaintRoller, true, true, "Paint", "--", Button::Hidden},
    {"floor", Tools::FloorTiles, false, true, "Apply floor tiles", "--", Button::Hidden},
    {"floor", Tools::Wallpaper, false, true, "", "--", Button::Hidden},
    {"dirt", Tools::Broom, false, true, "Desc", "--", Button::Hidden},
    {"dirt", Tools::EmptyHand, false, true, "", "--", Button::Hidden},
    {"paint", Tools::PaintRoller, false, true, "Desc", "--", Button::Hidden},
    {"paint", Tools::SellingMachine, false, true, "", "--", Button::Hidden},
    {"garbage", Tools::EmptyHand, false, true, "Desc", "--", Button::Hidden},
    {"garbage", Tools::Broom, false, true, "", "--", Button::Hidden},
    {"grass", Tools::GrassCutter, false, true, "Desc", "--", Button::Hidden},
    {"grass", Tools::EmptyHand, false, true, "", "--", Button::Hidden},
    {"moveable", Tools::EmptyHand, false, true, "Desc", "--", Button::Hidden},
    {"moveable", Tools::Broom, false, true, "", "--", Button::Unchanged},
    {"moveable", Tools::SellingMachine, false, true, "", "$40", Button::Unchanged},
    {"moveable", Tools::SellingMachine, false, false, "", "--", Button::Unchanged},
    {"Untagged", Tools::SellingMachine, false, true, "", "$40", Button::Hidden},
    {"Untagged", Tools::EmptyHand, false, true, "", "--", Button::Hidden},
    {"Moveable", Tools::EmptyHand, false, true, "", "--", Button::Hidden},
};

// Puts one target in front of the camera, gives it the row's values and compares the outputs after
// a frame. The tag alone does not decide: a wall with the roller shows "Desc" while the roller is
// clean and "Paint" once it carries paint.
TEST_P(AimTable, PromptPriceAndOpenButtonFollowTheTagAndTool) {
  const AimRow& row = GetParam();
  startWithCoins(0);
  GameObject* target = item("Target", row.tag);
  desc(target).itemDescription = "Desc";
  desc(target).price = 40;
  desc(target).isSaleAble = row.saleable;
  hold(row.tool);
  // The flag is written for each row, also when false, and the enum value doubles as the index
  // into the tools.
  tools[static_cast<int>(row.tool)]->getComponent<Tools_Handler>()->havePaint = row.paint;

  // The open button from the frame before: shown once, hidden once.
  for (bool before : {true, false}) {
    // Forcing the button to a known state first is what makes an Unchanged row testable. With one
    // pass, a button that was hidden by the frame would look the same as one left alone.
    openBtn->setActive(before);
    // Cleared on each pass, so the count of 1 below is for this frame only.
    Log::clearCapture();
    world->frame();
    EXPECT_EQ(prompt->text, row.prompt);
    EXPECT_EQ(priceText->text, row.price);
    // Unchanged resolves to the state forced above: for a moveable with the broom that is true on
    // the first pass and false on the second.
    const bool expected = row.open == Button::Shown ? true : row.open == Button::Hidden ? false : before;
    EXPECT_EQ(openBtn->activeSelf(), expected) << "open button shown before: " << before;
    // The target is recorded and the crosshair turns green for all rows, including those whose
    // prompt stays empty.
    EXPECT_EQ(refs->currentInteractingItem.get(), target);
    EXPECT_EQ(crosshair->color, Color::green());
    EXPECT_EQ(logged("hit obj: Target"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, AimTable, ::testing::ValuesIn(aimRows), rowName);

class AimCheck : public GameScene {};

// Aims at an item first, so that there is a prompt, a target and a green crosshair to clear, then
// moves it out of reach.
TEST_F(AimCheck, NothingUnderTheCrosshairClearsEverythingEveryFrame) {
  startWithCoins(0);
  GameObject* target = item("Target", "garbage");
  desc(target).itemDescription = "Pick up";
  world->frame();
  ASSERT_EQ(prompt->text, "Pick up");
  // Garbage hides the button, so it is shown by hand here; otherwise the last check would pass
  // without the clearing.
  openBtn->setActive(true);
  target->transform().setPosition(Vec3(0, 1.6f, 9));  // past the reach of 5
  Log::clearCapture();
  world->runFrames(2);
  // Two frames give two lines, which shows that the branch runs on each empty frame and not just
  // on the change.
  EXPECT_EQ(logged("In else"), 2);
  EXPECT_FALSE(refs->currentInteractingItem);
  EXPECT_EQ(prompt->text, "");
  EXPECT_EQ(priceText->text, "--");
  EXPECT_EQ(crosshair->color, Color::white());
  EXPECT_FALSE(openBtn->activeSelf());
}

TEST_F(AimCheck, TheFirstColliderAlongTheRayOnTheMaskIsTheTarget) {
  startWithCoins(0);
  GameObject* near = item("Near", "garbage", 2);
  GameObject* far = item("Far", "garbage", 3);
  // The layer is still inside the mask here, so the nearer item wins; the mask change below is
  // then the only difference.
  near->setLayer(5);
  world->frame();
  EXPECT_EQ(refs->currentInteractingItem.get(), near);
  // Clears bit 5 and leaves the other 31 bits set, so only the near item's layer is skipped.
  game->_layerMask.value = ~(1u << 5);
  world->frame();
  EXPECT_EQ(refs->currentInteractingItem.get(), far) << "a layer outside the mask is looked through";
  // Back on a layer the mask lets through, so the next frame tests the trigger flag alone.
  near->setLayer(0);
  near->getComponent<BoxCollider>()->setTrigger(true);
  world->frame();
  EXPECT_EQ(refs->currentInteractingItem.get(), near) << "trigger volumes count as hits";
}

TEST_F(AimCheck, ADoorWithoutDescriptionLeavesTheOpenButtonShown) {
  startWithCoins(0);
  GameObject* described = item("Described", "door");
  desc(described).itemDescription = "Open";
  world->frame();
  ASSERT_TRUE(openBtn->activeSelf());
  // Both doors stand at the fixture's default spot, so the first must be switched off for the ray
  // to reach the second.
  described->setActive(false);
  GameObject* bare = item("Bare", "door");
  world->frame();
  EXPECT_EQ(refs->currentInteractingItem.get(), bare);
  EXPECT_EQ(prompt->text, "");
  // The button was already shown by the first door, so this checks that it stays shown, not that a
  // bare door would show it by itself.
  EXPECT_TRUE(openBtn->activeSelf());
}

TEST_F(AimCheck, WhileAnObjectIsSelectedTheOutputsKeepTheirValues) {
  startWithCoins(0);
  GameObject* target = item("Target", "garbage");
  desc(target).itemDescription = "Pick up";
  world->frame();
  // With a selected object the aim result is frozen: the target moves out of reach below, yet the
  // old prompt and green crosshair remain.
  game->selectedObject = target;
  target->transform().setPosition(Vec3(0, 1.6f, 9));
  Log::clearCapture();
  world->runFrames(3);
  EXPECT_EQ(refs->currentInteractingItem.get(), target);
  EXPECT_EQ(prompt->text, "Pick up");
  EXPECT_EQ(crosshair->color, Color::green());
  EXPECT_EQ(logged("In else"), 0);
  // Dropping the selection lets the next frame see the empty ray, which logs its one line.
  game->selectedObject = nullptr;
  world->frame();
  EXPECT_EQ(logged("In else"), 1);
}

}  // namespace
}  // namespace renovo::test
