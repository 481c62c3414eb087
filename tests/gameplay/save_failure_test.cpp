// When the save file cannot be written the old save and the stored balance stay as they
// were and the saving panel says so; a file that is torn, not a save, or too short for
// the house stops the load with one line, keeps what was restored and lets the scene start.
#include <functional>

#include "device/data_file.hpp"
#include "device/device_test_support.hpp"
#include "gameplay/save_fixture.hpp"
#include "platform/nrbf.hpp"

namespace renovo::test {
namespace {

// Covers both directions of failure. Saving is tested by breaking the file store or removing the
// settings store after one good save, then comparing the file, the stored coins and the panel's
// text with what that save left. Loading is tested by placing a bad file, or something that is no
// file, at the save path before the scene starts. Those tests then check the single log line, how
// many house items and bought objects came back, and that the start routine still reached its end.
class SaveFailure : public SavedGame {
 public:
  void SetUp() override {
    SavedGame::SetUp();
    addSavingPanel();
  }
  // A reopened scene needs a new panel, so a test that saves after reopen must call this again.
  void addSavingPanel() {
    savingPanel = panel("Saving", &canvas->gameObject());
    savingText = make("Saving Text", savingPanel)->addComponent<Text>();
    savingText->text = "Saving...";
    ui->savingPanel = savingPanel;
  }
  // A record that fits the house, with one bought bed.
  Save fittingRecord() const {
    Save save;
    for (int k = 0; k < HouseItems; ++k) {
      save.itemPositions.push_back({static_cast<float>(k), 7, 7});
      save.itemrotations.push_back({0, 10, 0});
      // Unlike the record of the crafted saves, false leaves the items active.
      save.itemStatus.push_back(false);
    }
    save.newItemPositions = {{1, 0.25f, 1}};
    save.newItemrotations = {{0, 0, 0}};
    save.newItemprefabNumbers = {0};
    save.newItemlistNumbers = {1};
    save.newItemStatus = {false};
    save.paintUseNum = {0};
    return save;
  }
  // Looks at the height alone: 7 is what the record holds, and an item left as built stands
  // elsewhere.
  bool restored(int k) const { return houseItems[static_cast<std::size_t>(k)]->transform().position().y == 7; }

  GameObject* savingPanel = nullptr;
  Text* savingText = nullptr;
  // Kept in the fixture because useFiles is given only a raw pointer, and the store has to outlive
  // the saves made through it.
  std::unique_ptr<FailableFiles> blocked;
};

TEST_F(SaveFailure, AFailedWriteKeepsTheOldFileAndTheOldCoins) {
  struct Case {
    const char* name;
    // Makes the next write fail; false when the failure leaves no earlier file to compare.
    std::function<bool(SaveFailure&)> breakWrites;
  };
  const Case cases[] = {
      {"the disk refuses the write",
       [](SaveFailure& t) {
         t.files->failWrites = true;
         return true;
       }},
      {"a regular file stands where the data directory should be",
       [](SaveFailure& t) {
         const std::string blocker = t.data.path() + "/blocker";
         // No directory can be made beneath a regular file, so a store rooted under this path
         // cannot write.
         writeBytes(blocker, "not a directory");
         t.blocked = std::make_unique<FailableFiles>(blocker + "/data");
         t.useFiles(t.blocked.get());
         return false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reopen();
    addSavingPanel();
    // Puts back the working store, since the case before may have left another one installed or
    // its writes failing.
    useFiles(files.get());
    files->failWrites = false;
    startWithCoins(200);
    ui->SaveGame();
    ASSERT_EQ(logged("Game Saved"), 1);
    ASSERT_EQ(savingText->text, "Saving...");
    // Taken after a save that succeeded, as the state the failed one must leave alone.
    const std::string before = fileBytes(savePath());
    world->frame();

    // Both the house and the coins change, so a save that stored only one of them would be
    // noticed.
    houseItems[0]->transform().setPosition(Vec3(8, 8, 8));
    ui->totalCoins = 150;
    const bool oldFileComparable = c.breakWrites(*this);
    // The first save logged "Game Saved" too; without this the counts below would include it.
    Log::clearCapture();
    ui->SaveGame();
    EXPECT_EQ(logged("Game Saved"), 0);
    EXPECT_TRUE(loggedStartingWith("Game not saved: ")) << "the log says so";
    EXPECT_EQ(settings.getInt("Coins", -1), 200) << "the stored balance stays with the stored house";
    EXPECT_TRUE(savingPanel->activeSelf());
    EXPECT_EQ(savingText->text, UI_Handler::SavingFailedText);
    if (oldFileComparable) {
      EXPECT_EQ(fileBytes(savePath()), before) << "the earlier save is whole";
    }

    // The panel goes after its time either way, and says its usual text on the next success.
    for (int i = 0; i < 200 && savingPanel->activeSelf(); ++i) world->frame();
    // The wait above is limited to 200 frames, so a panel that stays up fails here instead of
    // hanging the test.
    EXPECT_FALSE(savingPanel->activeSelf());
    useFiles(files.get());
    files->failWrites = false;
    // The same changes are saved again, now with success, and so the balance moves from 200 to
    // 150.
    ui->SaveGame();
    EXPECT_EQ(logged("Game Saved"), 1);
    EXPECT_EQ(savingText->text, "Saving...");
    EXPECT_EQ(settings.getInt("Coins", -1), 150);
  }
}

TEST_F(SaveFailure, WithoutASettingsStoreNeitherTheHouseNorItsCoinsAreWritten) {
  startWithCoins(200);
  ui->SaveGame();
  ASSERT_EQ(logged("Game Saved"), 1);
  const std::string before = fileBytes(savePath());
  houseItems[0]->transform().setPosition(Vec3(8, 8, 8));
  // Copies the current services and takes away only the settings, so the file store still works
  // and a house written without its coins would show in the file.
  Services s = Services::current();
  s.settings = nullptr;
  Services::install(s);
  Log::clearCapture();
  ui->SaveGame();
  EXPECT_EQ(logged("UI_Handler.SaveGame: there is no settings store"), 1);
  EXPECT_EQ(logged("Game Saved"), 0);
  EXPECT_EQ(fileBytes(savePath()), before) << "the house is written only with its coins";
  EXPECT_EQ(savingText->text, UI_Handler::SavingFailedText);
}

TEST_F(SaveFailure, ABadFileStopsTheLoadWithOneLineAndTheSceneStillStarts) {
  struct Case {
    const char* name;
    // Takes the good record and returns the file's bytes. The functions that declare their
    // parameter by value spoil a copy, so good is the same for every case.
    std::function<std::string(const Save&)> bytes;
    int restoredItems;          // house items restored before the stop
    const char* failure;        // the start of the one line that stops it
    std::size_t recreated = 0;  // bought objects made before the stop
  };
  const Save good = fittingRecord();
  // The torn case captures this by reference and cuts it in half, so it has to live as long as the
  // table.
  const std::string goodBytes = gameplay::writeSaveFile(good);
  // The cases go from files refused as a whole, where nothing is restored, to records that read
  // well but run short, where everything before the gap is kept.
  const Case cases[] = {
      {"an empty file", [](const Save&) { return std::string(); }, 0, "The saved game cannot be loaded: "},
      {"a torn file", [&](const Save&) { return goodBytes.substr(0, goodBytes.size() / 2); }, 0,
       "The saved game cannot be loaded: "},
      {"text", [](const Save&) { return std::string("{\"coins\": 5}\n"); }, 0, "The saved game cannot be loaded: "},
      {"another record",
       [](const Save&) {
         // Well-formed in the same format, but its root object is not a save.
         GraphObject other{"Settings", "", {}};
         other.add("volume", 0.5f);
         return writeNrbf(other);
       },
       0, "The saved game cannot be loaded: "},
      {"a record whose name forges a line and clears the terminal",
       [](const Save&) {
         // The name and the member carry line breaks and an escape sequence. The log must show
         // them escaped, or "Game Loaded" would appear as a line of its own and break the count of
         // 0 below.
         GraphObject other{"Settings\nGame Loaded\x1b[2J", "", {}};
         other.add("volume\r\nGame Loaded", 0.5f);
         return writeNrbf(other);
       },
       0, "The saved game cannot be loaded: its root object (Settings\\nGame Loaded\\x1b[2J)"},
      {"a member of the wrong kind",
       [](const Save& s) {
         GraphObject g = gameplay::saveToGraph(s);
         g.members[2].value = std::vector<std::int32_t>{1, 2, 3, 4, 5};
         return writeNrbf(g);
       },
       0, "The saved game cannot be loaded: "},
      {"statuses shorter than the house",
       [](Save s) {
         // Items 0 to 2 have a status, so the load stops at item 3 with three restored.
         s.itemStatus.resize(3);
         return gameplay::writeSaveFile(s);
       },
       3, "The saved game stops at house item 3 "},
      {"a position of two floats",
       [](Save s) {
         // Item 0 is whole and is restored; item 1 lacks its third coordinate and stops the load.
         s.itemPositions.replaceRow(1, {1, 2});
         return gameplay::writeSaveFile(s);
       },
       1, "The saved game stops at house item 1 "},
      {"rotations shorter than the house",
       [](Save s) {
         s.itemrotations.resize(4);
         return gameplay::writeSaveFile(s);
       },
       4, "The saved game stops at house item 4 "},
      {"bought statuses longer than their numbers",
       [](Save s) {
         // Two statuses for one bought object: object 0 is made, then object 1 has no number to go
         // with.
         s.newItemStatus.push_back(false);
         return gameplay::writeSaveFile(s);
       },
       HouseItems, "The saved game stops at bought object 1", 1},
      {"a bought object without a pose",
       [](Save s) {
         s.newItemPositions.clear();
         return gameplay::writeSaveFile(s);
       },
       HouseItems, "The saved game stops at bought object 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reopen();
    writeBytes(savePath(), c.bytes(good));
    startWithCoins(0);
    const auto lines = Log::captured();
    const auto failures = std::count_if(lines.begin(), lines.end(),
                                        [](const std::string& l) { return l.rfind("The saved game ", 0) == 0; });
    // Counts every line with this opening, so a load that complained and then carried on to a
    // second complaint would fail.
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(loggedStartingWith(c.failure));
    EXPECT_EQ(logged("Game Loaded"), 0);
    EXPECT_EQ(logged("_layerMask: LayerMask"), 1) << "the start routine goes on";
    // The object without Interactable_Item is never restored, whatever the record says.
    for (int k = 0; k < HouseItems; ++k)
      EXPECT_EQ(restored(k), k != PlainObject && k < c.restoredItems) << "house item " << k;
    // Bought objects come after the house, so a stop within the house leaves none.
    EXPECT_EQ(newItems->transform().childCount(), c.recreated);
  }
}

// Whatever stands at the save's path but a regular file is not read, and the load says so
// in one line that names the entry and why; the scene starts as built.
TEST_F(SaveFailure, AnythingButAFileAtTheSavePathIsOneLineNamingItAndWhy) {
  for (const auto& planted : device::testing::plantedKinds()) {
    SCOPED_TRACE(planted.name);
    reopen();
    // Clears the path whatever kind of entry is there, so the new one can be planted.
    std::filesystem::remove_all(savePath());
    if (!device::testing::plant(planted.kind, savePath(), data.path() + "/outside")) continue;  // no device here
    startWithCoins(0);
    const auto lines = Log::captured();
    // Searches for the path anywhere in a line, which also catches a second message that names it
    // in other words.
    const auto naming = std::count_if(lines.begin(), lines.end(),
                                      [this](const std::string& l) { return l.find(savePath()) != std::string::npos; });
    EXPECT_EQ(naming, 1);
    EXPECT_TRUE(loggedStartingWith("The saved game cannot be loaded: " + device::quotedPath(savePath()) + " " +
                                   planted.refusal));
    EXPECT_EQ(logged("Game Loaded"), 0);
    EXPECT_EQ(logged("_layerMask: LayerMask"), 1) << "the start routine goes on";
    EXPECT_FALSE(restored(0));
    // Removes the planted entry and its outside companion, so the next kind starts with neither in
    // the way.
    std::filesystem::remove_all(savePath());
    std::filesystem::remove(data.path() + "/outside");
  }
}

TEST_F(SaveFailure, AnEntryOutsideItsTemplateArrayIsSkippedWithALineAndTheRestLoads) {
  Save save = fittingRecord();
  // The second bed stands at x = 2, the first at x = 1, so the position tells which of them was
  // loaded.
  save.newItemPositions.push_back({2, 0.25f, 2});
  save.newItemrotations.push_back({0, 0, 0});
  // Only the first number is out of range. Every array has two entries, so lengths cannot stop the
  // load and just that one object is skipped.
  save.newItemprefabNumbers = {4, 0};
  save.newItemlistNumbers = {1, 1};
  save.newItemStatus = {false, false};
  save.paintUseNum = {0, 0};
  writeBytes(savePath(), gameplay::writeSaveFile(save));
  startWithCoins(0);
  EXPECT_EQ(logged("Game_Handler.LoadGame: References.bedroom_prefabs has no element 4 for bought object 0"), 1);
  EXPECT_EQ(logged("Game Loaded"), 1);
  ASSERT_EQ(newItems->transform().childCount(), 1u);
  // The one child is the second object of the record, which shows the load went on past the
  // skipped one.
  EXPECT_EQ(newItems->transform().child(0)->position(), Vec3(2, 0.25f, 2));
}

}  // namespace
}  // namespace renovo::test
