// What leaving the game scene would lose: every change to what the save file or the balance
// in play would record marks the game unsaved, a successful save and a fresh start clear it,
// a failed save does not and says so in an alert; Home asks before leaving such changes.
#include <functional>
#include <vector>

#include "engine/core/resource_cache.hpp"
#include "gameplay/house_record.hpp"
#include "gameplay/save_fixture.hpp"
#include "services/alert_controller.hpp"
#include "services/classes.hpp"

namespace renovo::test {
namespace {

using studio::AlertController;

// Drives a saved game through real saves, purchases and moves so that unsaved() can be asked after
// each. A case begins with restart() for a game without a save file or reload() for one that has
// it; both rebuild the scene, so pointers such as ui, game and savingText must not be kept across
// them.
class LeavingUnsaved : public SavedGame {
 public:
  void SetUp() override {
    studio::registerStudioServiceClasses();
    // The base set-up comes before useGameAlerts(), which puts its template into the resources of
    // a world that must already exist.
    SavedGame::SetUp();
    useGameAlerts();
  }
  // The game's own "AlertCanvas", beside the fixture's content.
  void useGameAlerts() {
    // Static, so the content is read from disk once per run and the loaded template outlives the
    // worlds it is handed to.
    static engine::ResourceCache gameContent(RENOVO_SOURCE_DIR "/content");
    world->resources().add(Template::Kind, gameContent.load(Template::Kind, "AlertCanvas"));
  }
  // A first start without a save file.
  void restart(int coins = 200) {
    // remove() only returns false when there is no file, so this also works before anything has
    // been saved.
    std::filesystem::remove(savePath());
    reload(coins);
  }
  // The scene started again on the save file there is.
  void reload(int coins) {
    // The alert template has to be added again after reopen() and before the scene starts, because
    // the resources belong to the world.
    reopen();
    useGameAlerts();
    startWithCoins(coins);
  }

  // The balance is passed in from the UI, which holds the live coin count; the house itself is
  // compared by the game.
  bool unsaved() { return game->hasUnsavedChanges(ui->totalCoins); }

  // Gives the UI a saving panel whose text starts as "Saving...", so a test can see it replaced
  // when a save fails. It needs the canvas that reopen() leaves, so call it after that.
  void addSavingPanel() {
    GameObject* panelObject = panel("Saving", &canvas->gameObject());
    savingText = make("Saving Text", panelObject)->addComponent<Text>();
    savingText->text = "Saving...";
    ui->savingPanel = panelObject;
  }
  Text* savingText = nullptr;

  // Asks for inactive objects as well, so an alert that is hidden but not yet destroyed is still
  // listed; shownAlert() does the filtering by visibility.
  std::vector<AlertController*> alerts() { return findObjectsOfType<AlertController>(true); }
  // The one alert on screen, or null.
  AlertController* shownAlert() {
    AlertController* shown = nullptr;
    for (AlertController* a : alerts())
      if (a->AlertView->activeInHierarchy()) {
        // Two visible alerts also give null, so a test expecting one fails when alerts stack up.
        // To tell none from several, look at alerts().
        if (shown) return nullptr;
        shown = a;
      }
    return shown;
  }
  void runFor(double seconds) {
    // Steps whole frames until the game clock has moved on by the given seconds. The 1e-9
    // allowance lets a sum of steps that rounding left a hair below the end count as there,
    // instead of running one frame more.
    const double end = world->clock().gameTime + seconds;
    while (world->clock().gameTime < end - 1e-9) world->frame();
  }

  // Buys entry 0 of the named catalogue and puts it down at the given place, returning the object
  // or null when the call selected nothing. A frame runs between the move and PlaceObject(), so
  // the game has seen the object at its new spot before it is placed.
  GameObject* buyAndPlace(const char* catalogue, Vec3 at) {
    lookAtSky();
    EXPECT_TRUE(game->call(catalogue, Value(0)));
    GameObject* o = game->selectedObject.get();
    if (!o) return nullptr;
    o->transform().setPosition(at);
    world->frame();
    ui->PlaceObject();
    return o;
  }
  // Builds a wall that wallpaper can be applied to: the tag, a renderer with a material and the
  // interactable component. It is made without a parent, not under the house, so the wallpaper
  // case turns on the coins spent.
  GameObject* wallToPaper() {
    GameObject* w = make("Papered Wall");
    w->setTag("wall");
    w->addComponent<MeshRenderer>()->setMaterials({namedMaterial("plaster", Color::white())});
    w->addComponent<Interactable_Item>();
    return w;
  }
};

// Each case starts afresh, optionally prepares and saves a state, makes one change and compares
// the answer. Saving must then clear the mark, and loading that save must not raise it again.
TEST_F(LeavingUnsaved, EachChangeToWhatTheSaveOrTheBalanceWouldRecordMarksItAndASaveClearsIt) {
  struct Case {
    const char* name;
    std::function<void(LeavingUnsaved&)> before;  // done and saved first
    std::function<void(LeavingUnsaved&)> change;
    bool unsaved;
  };
  const Case cases[] = {
      {"dirt swept", nullptr,
       [](LeavingUnsaved& t) {
         // The tag alone turns an ordinary house item into dirt that the broom can sweep.
         t.houseItems[0]->setTag("dirt");
         t.hold(Tools::Broom);
         t.desc(t.houseItems[0]).Interact_with_Item();
       },
       true},
      {"an item sold", nullptr,
       [](LeavingUnsaved& t) {
         t.hold(Tools::SellingMachine);
         t.desc(t.houseItems[2]).Interact_with_Item();
       },
       true},
      {"an item moved", nullptr, [](LeavingUnsaved& t) { t.houseItems[4]->transform().setPosition(Vec3(2, 0.5f, 7)); },
       true},
      {"an item turned", nullptr,
       [](LeavingUnsaved& t) { t.houseItems[1]->transform().setEulerAngles(Vec3(0, 90, 0)); }, true},
      {"an item bought and placed", nullptr, [](LeavingUnsaved& t) { t.buyAndPlace("SelectBedRoomItems", Vec3(3, 0.25f, 1)); },
       true},
      {"a purchase still in hand, not paid", nullptr,
       [](LeavingUnsaved& t) {
         // The item is selected but PlaceObject() is never called, so neither the record nor the
         // balance has changed yet.
         t.lookAtSky();
         t.game->SelectBedRoomItems(0);
         t.world->frame();
       },
       false},
      {"a bought item placed again elsewhere",
       [](LeavingUnsaved& t) { t.buyAndPlace("SelectBedRoomItems", Vec3(3, 0.25f, 1)); },
       [](LeavingUnsaved& t) {
         // The preparation bought the only object in this fresh game, so it is the first child of
         // newItems.
         GameObject* bed = &t.newItems->transform().child(0)->gameObject();
         t.pickUp(bed);
         bed->transform().setPosition(Vec3(-2, 0.25f, 1));
         t.world->frame();
         t.ui->PlaceObject();
       },
       true},
      {"a move cancelled back to where the item was saved",
       [](LeavingUnsaved& t) {
         GameObject* chair = t.placeable("Chair", Vec3(1, 0.25f, 1));
         // Put under the second group of the house so that the save records it; passing true keeps
         // its place in the world. It joins as the last child there, which is why the change below
         // finds it at index 2.
         chair->transform().setParent(t.house->transform().child(1), true);
         t.world->frame();  // its first frame: where a cancel sends it back to
       },
       [](LeavingUnsaved& t) {
         GameObject* chair = &t.house->transform().child(1)->child(2)->gameObject();
         t.pickUp(chair);
         chair->transform().setPosition(Vec3(-2, 0.25f, 1));
         t.world->frame();
         t.ui->CancelMovingObj();
       },
       false},
      {"a move cancelled back to where the item first stood, not where it was saved",
       [](LeavingUnsaved& t) {
         // Bought at x 3, then moved to x -2 and placed again, so the save that follows records -2
         // while the bed first stood at 3.
         GameObject* bed = t.buyAndPlace("SelectBedRoomItems", Vec3(3, 0.25f, 1));
         t.pickUp(bed);
         bed->transform().setPosition(Vec3(-2, 0.25f, 1));
         t.world->frame();
         t.ui->PlaceObject();
       },
       [](LeavingUnsaved& t) {
         GameObject* bed = &t.newItems->transform().child(0)->gameObject();
         t.pickUp(bed);
         // Nothing moves between picking up and cancelling, yet the cancel itself sends the bed to
         // x 3 while the save holds x -2, so there is something to lose.
         t.ui->CancelMovingObj();
       },
       true},
      {"coins earned", nullptr, [](LeavingUnsaved& t) { t.ui->AddCoins(100); }, true},
      {"coins spent on wallpaper",
       nullptr,
       [](LeavingUnsaved& t) {
         GameObject* papered = t.wallToPaper();
         t.hold(Tools::Wallpaper);
         t.desc(papered).Interact_with_Item();
       },
       true},
      {"coins earned and spent back to the saved balance", nullptr,
       [](LeavingUnsaved& t) {
         // The balance goes 200, 230, 200. The answer comes from comparing with the saved balance,
         // not from a flag set by any change, so this counts as nothing lost.
         t.ui->AddCoins(30);
         t.ui->AddCoins(-30);
       },
       false},
      {"a tool chosen and the crosshair moved", nullptr,
       [](LeavingUnsaved& t) {
         // The tool in hand and the view direction are not part of what is saved.
         t.hold(Tools::PaintRoller);
         t.lookAt(Vec3(0, 0, 2));
         t.world->frame();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new start per case keeps one case's changes and save file from reaching the next.
    restart();
    EXPECT_FALSE(unsaved()) << "a fresh start has nothing to lose";
    if (c.before) {
      c.before(*this);
      ui->SaveGame();
      // Stops the whole test if the preparation was not saved, since the change would then be
      // judged against the wrong starting point.
      ASSERT_EQ(logged("Game Saved"), 1);
      ASSERT_FALSE(unsaved());
    }
    c.change(*this);
    EXPECT_EQ(unsaved(), c.unsaved);
    // Done for the cases with nothing to lose as well: a save must leave the mark clear, whatever
    // it was before.
    ui->SaveGame();
    EXPECT_FALSE(unsaved()) << "saved";
    // The scene as loaded from that save is where the next start begins.
    reload(0);
    // The house rebuilt from the file must equal the record it came from, poses included, or a
    // game just loaded would already count as changed.
    EXPECT_FALSE(unsaved()) << "loaded";
  }
}

// The check walks the house against the kept record instead of recording it anew; it must
// answer as comparing with a fresh record would, for a change in any list of the record.
TEST_F(LeavingUnsaved, TheHouseMatchesAKeptRecordExactlyWhenRecordingItWouldGiveThatRecord) {
  restart();
  // Two purchases, so that the cases can edit either the first or the last entry of the bought
  // lists and can drop one while another remains.
  buyAndPlace("SelectBedRoomItems", Vec3(3, 0.25f, 1));
  buyAndPlace("SelectBedRoomItems", Vec3(-2, 0.25f, 1));
  // The record the cases copy and edit. The house stays untouched through the loop, so any
  // mismatch comes from the edit.
  const Save now = gameplay::recordHouse(*refs, false);
  ASSERT_EQ(now.newItemStatus.size(), 2u);
  ASSERT_EQ(now.itemPositions.size(), std::size_t{HouseItems});
  // Rows are replaced whole, so the row is copied, one axis raised by 0.001 and the copy put back.
  // A bought object's x of 3 becomes 3.001, which must already count as different.
  auto bumped = [](GraphFloatLists& l, std::size_t i, std::size_t axis) {
    std::vector<float> row(l[i].begin(), l[i].end());
    row[axis] += 0.001f;
    l.replaceRow(i, row);
  };
  struct Case {
    const char* name;
    std::function<void(Save&)> edit;
    bool matches;
  };
  const Case cases[] = {
      {"the record as it stands", [](Save&) {}, true},
      {"a house item's x", [&](Save& s) { bumped(s.itemPositions, 2, 0); }, false},
      {"the last house item's z", [&](Save& s) { bumped(s.itemPositions, HouseItems - 1, 2); }, false},
      {"a house item's angle", [&](Save& s) { bumped(s.itemrotations, 0, 1); }, false},
      {"a house item's position of two floats", [](Save& s) { s.itemPositions.replaceRow(1, {-3, 0.5f}); }, false},
      {"a house item's position of four floats",
       [](Save& s) {
         // The first three floats stay equal and a fourth is added, so a check that reads only x,
         // y and z would wrongly accept the row.
         std::vector<float> row(s.itemPositions[1].begin(), s.itemPositions[1].end());
         row.push_back(0);
         s.itemPositions.replaceRow(1, row);
       },
       false},
      {"minus zero for a zero angle", [](Save& s) { s.itemrotations.replaceRow(0, {-0.0f, -0.0f, -0.0f}); }, true},
      {"a house item's status", [](Save& s) { s.itemStatus[1] = !s.itemStatus[1]; }, false},
      {"a house item more", [](Save& s) {
         // All three lists grow together, so the record is consistent in itself and only its count
         // disagrees with the house.
         s.itemPositions.push_back({0, 0, 0});
         s.itemrotations.push_back({0, 0, 0});
         s.itemStatus.push_back(false);
       },
       false},
      {"a house item's status less", [](Save& s) { s.itemStatus.pop_back(); }, false},
      {"a house item's rotation less", [](Save& s) { s.itemrotations.resize(HouseItems - 1); }, false},
      {"prefab numbers", [](Save& s) { s.prefabNumbers = {0}; }, false},
      {"list numbers", [](Save& s) { s.listNumbers = {1}; }, false},
      {"a bought object's position", [&](Save& s) { bumped(s.newItemPositions, 1, 1); }, false},
      {"a bought object's angle", [&](Save& s) { bumped(s.newItemrotations, 0, 1); }, false},
      {"a bought object's template", [](Save& s) { s.newItemprefabNumbers[1] += 1; }, false},
      {"a bought object's catalogue", [](Save& s) { s.newItemlistNumbers[0] += 1; }, false},
      {"a bought object's status", [](Save& s) { s.newItemStatus[0] = !s.newItemStatus[0]; }, false},
      {"a bought object's paint", [](Save& s) { s.paintUseNum[1] += 1; }, false},
      {"a bought object less", [](Save& s) {
         // The second purchase leaves all six lists, so they still agree with each other and only
         // the house holds one object more. The two cases after this lengthen a single list
         // instead.
         s.newItemPositions.resize(1);
         s.newItemrotations.resize(1);
         s.newItemprefabNumbers.pop_back();
         s.newItemlistNumbers.pop_back();
         s.newItemStatus.pop_back();
         s.paintUseNum.pop_back();
       },
       false},
      {"a bought object's paint more", [](Save& s) { s.paintUseNum.push_back(0); }, false},
      {"a bought object's pose more", [](Save& s) { s.newItemrotations.push_back({0, 0, 0}); }, false},
      {"no bought objects", [](Save& s) {
         s.newItemPositions.clear();
         s.newItemrotations.clear();
         s.newItemprefabNumbers.clear();
         s.newItemlistNumbers.clear();
         s.newItemStatus.clear();
         s.paintUseNum.clear();
       },
       false},
      {"nothing at all", [](Save& s) { s = Save{}; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Save kept = now;
    c.edit(kept);
    // Checks the case before the code under test: plain equality with the fresh record must give
    // the stated answer, so an edit that changes nothing cannot pass as a difference.
    // houseMatches() must then answer the same.
    ASSERT_EQ(kept == now, c.matches) << "the case changes what it says";
    EXPECT_EQ(gameplay::houseMatches(kept, *refs), c.matches);
  }
  // Without a house or without bought objects, only a record without them matches.
  refs->house = nullptr;
  Save noHouse = now;
  noHouse.itemPositions.clear();
  noHouse.itemrotations.clear();
  noHouse.itemStatus.clear();
  EXPECT_TRUE(gameplay::houseMatches(noHouse, *refs));
  EXPECT_FALSE(gameplay::houseMatches(now, *refs));
  // With both gone, only the empty record matches; noHouse still lists two purchases.
  refs->newItems = nullptr;
  EXPECT_TRUE(gameplay::houseMatches(Save{}, *refs));
  EXPECT_FALSE(gameplay::houseMatches(noHouse, *refs));
}

TEST_F(LeavingUnsaved, AFailedSaveKeepsTheChangesAndTellsThePlayerInAnAlertThatOKCloses) {
  reopen();
  useGameAlerts();
  addSavingPanel();
  startWithCoins(200);
  ui->SaveGame();
  // The bytes of a good save, kept to show that the failed one neither truncates nor rewrites the
  // file.
  const std::string before = fileBytes(savePath());
  runFor(3.1);
  // Both the house and the balance change, so the failed save has something of each kind to keep.
  houseItems[4]->transform().setPosition(Vec3(2, 0.5f, 7));
  ui->AddCoins(40);
  files->failWrites = true;
  ui->SaveGame();

  EXPECT_TRUE(unsaved()) << "nothing was saved";
  EXPECT_EQ(fileBytes(savePath()), before) << "the last save is whole";
  EXPECT_EQ(savingText->text, UI_Handler::SavingFailedText) << "the panel says so too";
  AlertController* alert = shownAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->AlertTextView->text, UI_Handler::SaveFailedAlertText);
  EXPECT_TRUE(alert->OKButton->gameObject().activeInHierarchy());
  EXPECT_FALSE(alert->CancelButton->gameObject().activeInHierarchy()) << "a message to acknowledge";
  ASSERT_TRUE(alert->OKButton->press());
  // OK hides the alert at once, but the object may linger; a little over a second later it must be
  // gone altogether.
  EXPECT_EQ(shownAlert(), nullptr);
  runFor(1.1);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(world->activeScene()->name(), "game") << "OK only closes the alert";

  // No new change is made before the retry: the earlier ones are still pending, and this save
  // takes them in.
  files->failWrites = false;
  ui->SaveGame();
  EXPECT_FALSE(unsaved());
  EXPECT_EQ(shownAlert(), nullptr) << "a save that works raises no alert";
}

TEST_F(LeavingUnsaved, HomeLeavesAtOnceWithNothingToLoseAndOtherwiseAsksFirst) {
  struct Case {
    const char* name;
    std::function<void(LeavingUnsaved&)> change;
    bool asks;
  };
  const Case cases[] = {
      {"nothing changed", [](LeavingUnsaved&) {}, false},
      {"changes saved",
       [](LeavingUnsaved& t) {
         t.ui->AddCoins(10);
         t.ui->SaveGame();
       },
       false},
      {"coins unsaved", [](LeavingUnsaved& t) { t.ui->AddCoins(10); }, true},
      {"an item moved and unsaved", [](LeavingUnsaved& t) { t.houseItems[0]->transform().setPosition(Vec3(1, 1, 1)); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart(40);
    c.change(*this);
    // Read after the change, so it is what had been stored by the time Home is pressed. The
    // default of -1 keeps a missing entry apart from a stored 0.
    const int stored = settings.getInt("Coins", -1);
    // Frozen time shows both outcomes: leaving must set the scale back to 1, while cancelling must
    // keep it at 0.
    Time::setTimeScale(0);  // from the pause panel
    ui->HomeButtonPressed();
    world->frame();
    if (!c.asks) {
      EXPECT_TRUE(alerts().empty());
      EXPECT_EQ(world->activeScene()->buildIndex(), 0);
      EXPECT_EQ(Time::timeScale(), 1);
      continue;
    }
    AlertController* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->AlertTextView->text, "Leave without saving?");
    EXPECT_TRUE(alert->OKButton->gameObject().activeInHierarchy());
    EXPECT_TRUE(alert->CancelButton->gameObject().activeInHierarchy());
    EXPECT_EQ(world->activeScene()->name(), "game") << "nothing leaves before the answer";
    ui->HomeButtonPressed();
    world->frame();
    EXPECT_EQ(alerts().size(), 1u) << "a second press while asking stacks no second alert";

    // Cancel stays in the game, paused as it was, with the changes still unsaved.
    ASSERT_TRUE(alert->CancelButton->press());
    world->frame();
    EXPECT_EQ(world->activeScene()->name(), "game");
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(unsaved());

    // Asked again, OK leaves as Home does: unfrozen, to the menu, nothing stored.
    ui->HomeButtonPressed();
    // Looked up again, because the alert cancelled above is no longer the one on screen. No frame
    // is needed first, since pressing Home raises the alert at once.
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->OKButton->press());
    world->frame();
    EXPECT_EQ(world->activeScene()->buildIndex(), 0);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(settings.getInt("Coins", -1), stored) << "nothing is saved on the way out";
  }
  // The time scale is shared by the whole process, so it is put back for the tests that follow.
  Time::setTimeScale(1);
}

}  // namespace
}  // namespace renovo::test
