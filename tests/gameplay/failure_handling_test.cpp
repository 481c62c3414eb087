// Where the scene falls short of what the game expects, the operation does nothing and
// says what was missing in one log line; nothing crashes.
#include <functional>

#include "gameplay/door_handler.hpp"
#include "gameplay/game_scene_fixture.hpp"
#include "gameplay/object_move.hpp"

namespace renovo::test {
namespace {

// One row of the table below. The run function does all the work of its case: it prepares the
// scene, calls the operation and checks with its own EXPECT lines what must have stayed as it was.
struct BrokenScene {
  const char* name;
  // Breaks the scene, then runs the operation; returns what must be unchanged afterwards.
  std::function<void(GameScene&)> run;
  // The complete log line, compared word for word, so it holds the name of the object the row
  // made, such as Leaf or Bucket.
  const char* line;
};

// Rows take a GameScene& and cast it down to this class. That cast is valid only because the
// parameterised test passes its own *this to run, so a row must not be called with another
// fixture.
class FailureHandling : public GameScene, public ::testing::WithParamInterface<BrokenScene> {
 public:
  // Runs one frame and expects it to have left the target as the current interacting item. It
  // hands the target back so that a row can wrap the creation of an item in it. Parts the aim
  // check depends on must be in place before the call.
  GameObject* aimAt(GameObject* target) {
    world->frame();
    EXPECT_EQ(refs->currentInteractingItem.get(), target);
    return target;
  }
};

// GoogleTest puts this text into the test's name, so row names must be unique and consist of
// letters, digits or underscores.
std::string brokenName(const ::testing::TestParamInfo<BrokenScene>& info) { return info.param.name; }

// The services without the settings store; the fixture puts the store back at its end.
void withoutSettingsStore() {
  // Changing one pointer in a copy and installing that copy leaves the other services as they
  // were. Rows call this just before the operation, so the setup steps still run with the store in
  // place.
  Services s = Services::current();
  s.settings = nullptr;
  Services::install(s);
}

const BrokenScene brokenScenes[] = {
    {"ToolOutsideTheList",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       // The name and the selected object are both checked, because a refused index must not
       // change one without the other.
       f.ui->SelectTool(7);
       EXPECT_EQ(f.ui->curSelectedToolName, Tools::EmptyHand);
       EXPECT_FALSE(f.refs->currSelectedTool);
     },
     "UI_Handler.SelectTool: References.tools has no element 7"},
    {"NegativeTool", [](GameScene& s) { static_cast<FailureHandling&>(s).ui->SelectTool(-1); },
     "UI_Handler.SelectTool: References.tools has no element -1"},
    {"SoundOutsideTheList",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       f.ui->PlaySound(3);
       // A total of zero works as the check because nothing before this call is expected to have
       // played a clip.
       EXPECT_EQ(f.audio->playCount(), 0);
     },
     "UI_Handler.PlaySound: audios has no clip 3"},
    {"DoorWithoutDoorHandler",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       GameObject* leaf = f.aimAt(f.item("Leaf", "door"));
       f.ui->ActionBtnClicked();
       EXPECT_TRUE(leaf->activeSelf());
       // The button's own click is still expected. A door clip played after it would have taken
       // its place as the last one.
       EXPECT_EQ(f.audio->lastClip(), "click") << "no door sound either";
     },
     "Interactable_Item.Interact_with_Item: Leaf has no Door_Handler"},
    {"DoorWithoutAnimator",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       GameObject* leaf = f.item("Leaf", "door");
       auto* handler = leaf->addComponent<gameplay::Door_Handler>();
       f.aimAt(leaf);
       // Called directly, not through the action button, so the handler's own report is tested.
       // The handler must still count as closed, since no animation could run.
       f.ui->OpenDoor();
       EXPECT_TRUE(handler->closed());
     },
     "Door_Handler.OpenItem: Leaf has no Animator"},
    {"LeafWithoutItsDoor",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       GameObject* leaf = f.aimAt(f.item("Leaf", "door"));
       // With 0 coins at the start, a final total of 5 shows that the leaf was sold once at this
       // price and that the absent parent added nothing.
       f.desc(leaf).price = 5;
       f.hold(Tools::SellingMachine);
       f.ui->ActionBtnClicked();
       EXPECT_FALSE(leaf->activeSelf()) << "the leaf itself is still sold";
       EXPECT_EQ(f.ui->totalCoins, 5);
     },
     "Interactable_Item.Interact_with_Item: Leaf has no parent with an Interactable_Item"},
    {"BucketWithoutPaint",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       GameObject* b = f.aimAt(f.item("Bucket", "paint"));
       f.hold(Tools::PaintRoller);
       f.ui->ActionBtnClicked();
       // A refused dip must not use up the bucket, so its use count stays at 0.
       EXPECT_EQ(f.desc(b).paintUseNum, 0);
     },
     "Interactable_Item.Interact_with_Item: Bucket has no first child with a renderer"},
    {"PaintWithNoToolInHand",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       GameObject* b = f.item("Bucket", "paint");
       // This child gives the bucket the renderer that the row above lacks, so the operation gets
       // past that check and stops at the empty hand.
       f.make("Paint", b)->addComponent<MeshRenderer>();
       f.aimAt(b);
       f.ui->ActionBtnClicked();
       EXPECT_EQ(f.desc(b).paintUseNum, 0);
       EXPECT_EQ(f.ui->paintNumber, 0);
     },
     "Interactable_Item.Interact_with_Item: no tool in hand"},
    {"PaintWithAToolWithoutAHead",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       GameObject* b = f.item("Bucket", "paint");
       f.make("Paint", b)->addComponent<MeshRenderer>();
       f.aimAt(b);
       f.hold(Tools::Broom);
       f.ui->ActionBtnClicked();
       EXPECT_EQ(f.desc(b).paintUseNum, 0);
       // The broom is tools[2], the Tool2 of the expected line. It must not be marked as carrying
       // paint when there is no head to colour.
       EXPECT_FALSE(f.tools[2]->getComponent<Tools_Handler>()->havePaint);
     },
     "Interactable_Item.Interact_with_Item: Tool2 has no first child with a renderer"},
    {"PaintWithAToolWithoutItsHandler",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       GameObject* b = f.item("Bucket", "paint");
       f.make("Paint", b)->addComponent<MeshRenderer>();
       // Removed before aimAt, so that a frame runs between the removal and the click.
       destroy(f.tools[3]->getComponent<Tools_Handler>());
       f.aimAt(b);
       f.hold(Tools::PaintRoller);
       f.ui->ActionBtnClicked();
       EXPECT_EQ(f.desc(b).paintUseNum, 0);
     },
     "Interactable_Item.Interact_with_Item: Tool3 has no Tools_Handler"},
    {"WallWithoutRenderer",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       GameObject* wall = f.item("Wall", "wall");
       destroy(wall->getComponent<MeshRenderer>());
       f.aimAt(wall);
       f.hold(Tools::Wallpaper);
       // Enough coins are given so that a lack of money cannot be the reason for the refusal. The
       // unchanged 100 and the absent key then show that the renderer is checked before anything
       // is charged or recorded.
       f.ui->totalCoins = 100;
       f.ui->ActionBtnClicked();
       EXPECT_EQ(f.ui->totalCoins, 100);
       EXPECT_FALSE(f.settings.hasKey("isMatChange0"));
     },
     "Interactable_Item.Interact_with_Item: Wall has no renderer"},
    {"FloorTiledWithoutSettingsStore",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       GameObject* floor = f.aimAt(f.item("Floor", "floor"));
       f.hold(Tools::FloorTiles);
       f.ui->totalCoins = 100;
       withoutSettingsStore();
       f.ui->ActionBtnClicked();
       EXPECT_EQ(f.ui->totalCoins, 100) << "nothing is charged for a finish that is not recorded";
       EXPECT_EQ(floor->getComponent<MeshRenderer>()->sharedMaterial()->name(), "Floor look");
     },
     "Interactable_Item.Interact_with_Item: there is no settings store"},
    {"WallPaintedWithoutSettingsStore",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       GameObject* wall = f.aimAt(f.item("Wall", "wall"));
       f.hold(Tools::PaintRoller);
       // The paint is set by hand instead of dipping into a bucket, which keeps this row to the
       // wall alone.
       f.tools[3]->getComponent<Tools_Handler>()->havePaint = true;
       withoutSettingsStore();
       f.ui->ActionBtnClicked();
       EXPECT_TRUE(f.tools[3]->getComponent<Tools_Handler>()->havePaint) << "the roller keeps its paint";
       EXPECT_EQ(wall->getComponent<MeshRenderer>()->sharedMaterial()->name(), "Wall look");
     },
     "Interactable_Item.Interact_with_Item: there is no settings store"},
    {"FinishesRestoredWithoutSettingsStore",
     [](GameScene& s) {
       withoutSettingsStore();
       static_cast<FailureHandling&>(s).game->SetMats();
     },
     "Game_Handler.SetMats: there is no settings store"},
    {"TutorialClosedWithoutSettingsStore",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       f.tutorial->setActive(true);
       withoutSettingsStore();
       f.ui->StartGame();
       // The panel must close even though the closing cannot be recorded; only the saving is
       // skipped.
       EXPECT_FALSE(f.tutorial->activeSelf());
     },
     "UI_Handler.StartGame: there is no settings store"},
    {"DeductWithNothingSelected",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       f.ui->totalCoins = 10;
       f.ui->DeductCoins();
       EXPECT_EQ(f.ui->totalCoins, 10);
     },
     "UI_Handler.DeductCoins: no object is selected"},
    {"ToolBarWithoutAnimator",
     [](GameScene& s) {
       auto& f = static_cast<FailureHandling&>(s);
       f.ui->ShowTools(f.make("Bar"));
       EXPECT_FALSE(f.ui->isToolsShown);
     },
     "UI_Handler.ShowTools: Bar has no Animator"},
    {"NoPlayerToBringBack", [](GameScene& s) { static_cast<FailureHandling&>(s).game->LevelStartted(); },
     "Game_Handler.LevelStartted: no References.player to activate"},
};

TEST_P(FailureHandling, TheOperationDoesNothingAndSaysWhatIsMissingOnce) {
  startWithCoins(0);
  world->frame();
  // Cleared after the first frames, so lines logged while the scene starts are not taken for
  // reports of the operation.
  Log::clearCapture();
  GetParam().run(*this);
  // Reports read "Class.Operation: what"; the game's own lines are left out.
  std::vector<std::string> reports;
  for (const auto& l : Log::captured()) {
    // The text before the first ": " must contain a dot. "Door_Handler.OpenItem: Leaf has no
    // Animator" is kept, while "_layerMask: LayerMask" has no dot there and "resume game" has no
    // colon, so both are dropped.
    const auto colon = l.find(": ");
    if (colon != std::string::npos && l.substr(0, colon).find('.') != std::string::npos) reports.push_back(l);
  }
  // Comparing whole lists makes a missing report, a repeated one and an additional one all fail.
  EXPECT_EQ(reports, std::vector<std::string>{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(Scenes, FailureHandling, ::testing::ValuesIn(brokenScenes), brokenName);

TEST_F(GameScene, AnAimCheckWithoutItsCameraSaysSoOnceAndSkips) {
  // Taken away before startWithCoins, so the first aim check already runs without it. The frames
  // that follow must not repeat the line, and the absence of "In else" shows that the check stops
  // before its usual branches.
  game->Main_Camera = nullptr;
  startWithCoins(0);
  world->runFrames(5);
  EXPECT_EQ(logged("Game_Handler.CheckForInteractables: no Main_Camera"), 1);
  EXPECT_EQ(logged("In else"), 0);
}

}  // namespace
}  // namespace renovo::test
