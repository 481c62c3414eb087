// The finish catalogues and the restore of every wall's and floor's finish from the
// settings store on the game scene's first frame.
#include "gameplay/game_scene_fixture.hpp"

namespace renovo::test {
namespace {

// Three walls and three floors, with catalogues of four finishes each. Walls have two material
// slots and floors one, so a restore that fills only a wall's first slot is noticed.
class SurfaceFinishes : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    for (int i = 0; i < 4; ++i) {
      // The names carry the catalogue and the index, which lets a test read a look as text. The
      // colours differ too: paint 3 has 0.3 in red, paper 3 in green and tiles 3 in blue.
      refs->paintMats.push_back(namedMaterial("paint" + std::to_string(i), Color(0.1f * i, 0, 0, 1)));
      refs->wallPaperMats.push_back(namedMaterial("paper" + std::to_string(i), Color(0, 0.1f * i, 0, 1)));
      refs->floorTilesMats.push_back(namedMaterial("tiles" + std::to_string(i), Color(0, 0, 0.1f * i, 1)));
    }
    for (int j = 0; j < 3; ++j) {
      GameObject* w = make("Wall " + std::to_string(j));
      w->setTag("wall");
      w->addComponent<MeshRenderer>()->setMaterials({sceneLook, sceneLook});
      // The item number equals the position in the list, so a key ending in 1 means wall 1
      // whichever of the two is used.
      w->addComponent<Interactable_Item>()->itemNumber = j;
      refs->walls.emplace_back(w);
      GameObject* f = make("Floor " + std::to_string(j));
      f->setTag("floor");
      f->addComponent<MeshRenderer>()->setMaterial(sceneLook);
      f->addComponent<Interactable_Item>()->itemNumber = j;
      refs->floors.emplace_back(f);
    }
  }
  std::vector<std::string> wallLook(int j) const { return names(refs->walls[j]->getComponent<MeshRenderer>()); }
  std::vector<std::string> floorLook(int i) const { return names(refs->floors[i]->getComponent<MeshRenderer>()); }
  // An empty slot is listed as "none" rather than skipped, so the length of the result is the
  // number of slots.
  static std::vector<std::string> names(const MeshRenderer* r) {
    std::vector<std::string> out;
    for (const auto& m : r->sharedMaterials()) out.push_back(m ? m->name() : "none");
    return out;
  }
  using Looks = std::vector<std::string>;
  std::shared_ptr<Material> sceneLook = namedMaterial("scene", Color::white());
};

// Wall 1 and floor 1 get the same type, number and change flag under their own keys, and SetMats
// is called directly. Their neighbours have no keys and show that nothing spills over.
TEST_F(SurfaceFinishes, TheFirstFrameRestoresWhatTheKeysRecord) {
  struct Case {
    const char* what;
    int type, number, changed;
    Looks wall;   // wall 1's materials afterwards
    Looks floor;  // floor 1's
  };
  // The type picks the catalogue and the number the entry: type 0 with number 3 gives paint3 on
  // both surfaces, while type 7 with number 2 gives paper2 on the wall and tiles2 on the floor.
  // The change flag must be exactly 1.
  const Case cases[] = {
      {"painted", 0, 3, 1, {"paint3", "paint3"}, {"paint3"}},
      {"papered and tiled", 1, 3, 1, {"paper3", "paper3"}, {"tiles3"}},
      {"any type but 0 is wallpaper or tiles", 7, 2, 1, {"paper2", "paper2"}, {"tiles2"}},
      {"a change key of 2 is no finish", 1, 2, 2, {"scene", "scene"}, {"scene"}},
      {"a change key of 0 is no finish", 0, 1, 0, {"scene", "scene"}, {"scene"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : settings.entries()) settings.deleteKey(e.key);
    settings.setInt("type1", c.type);
    settings.setInt("wallPaintNum1", c.number);
    settings.setInt("isMatChange1", c.changed);
    settings.setInt("typeFloor1", c.type);
    settings.setInt("floorPaintNum1", c.number);
    settings.setInt("floorisMatChange1", c.changed);
    // The looks are reset for each case, because SetMats leaves a surface without a finish as it
    // is. Otherwise the tiles of the third case would still be there in the fourth, which expects
    // the scene's look.
    for (auto& w : refs->walls) w->getComponent<MeshRenderer>()->setMaterials({sceneLook, sceneLook});
    for (auto& f : refs->floors) f->getComponent<MeshRenderer>()->setMaterial(sceneLook);
    Log::clearCapture();
    game->SetMats();
    EXPECT_EQ(wallLook(1), c.wall);
    EXPECT_EQ(floorLook(1), c.floor);
    EXPECT_EQ(wallLook(0), (Looks{"scene", "scene"})) << "a surface without a record keeps its look";
    EXPECT_EQ(floorLook(2), Looks{"scene"});
    // Floors 0, 1 and 2 log in that order. A missing key reads as 0, and floor 1 logs its stored
    // number even when its change flag is not 1.
    EXPECT_EQ(Log::captured(), (std::vector<std::string>{"paintNum: 0", "paintNum: " + std::to_string(c.number),
                                                         "paintNum: 0"}))
        << "one line per floor, finished or not";
  }
}

TEST_F(SurfaceFinishes, AFirstStartKeepsEverySceneLook) {
  startWithCoins(0);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(wallLook(j), (Looks{"scene", "scene"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(floorLook(i), Looks{"scene"});
  EXPECT_EQ(logged("paintNum: 0"), 3);
}

// Here the stored finish is applied by starting the scene, without a direct call to SetMats.
TEST_F(SurfaceFinishes, TheRestoreRunsOnTheControllersFirstFrame) {
  settings.setInt("type2", 0);
  settings.setInt("wallPaintNum2", 1);
  settings.setInt("isMatChange2", 1);
  startWithCoins(0);
  EXPECT_EQ(wallLook(2), (Looks{"paint1", "paint1"}));
}

// The catalogues have entries 0 to 3, so 9 is above the range and -2 below it. The floor has no
// type key, which reads as type 0, and so its message names the paints.
TEST_F(SurfaceFinishes, AStoredNumberOutsideItsListLeavesTheSurfaceWithOneLine) {
  settings.setInt("type0", 1);
  settings.setInt("wallPaintNum0", 9);
  settings.setInt("isMatChange0", 1);
  settings.setInt("floorPaintNum0", -2);
  settings.setInt("floorisMatChange0", 1);
  game->SetMats();
  EXPECT_EQ(wallLook(0), (Looks{"scene", "scene"}));
  EXPECT_EQ(floorLook(0), Looks{"scene"});
  EXPECT_EQ(logged("Game_Handler.SetMats: References.wallPaperMats has no element 9 for Wall 0"), 1);
  EXPECT_EQ(logged("Game_Handler.SetMats: References.paintMats has no element -2 for Floor 0"), 1);
}

TEST_F(SurfaceFinishes, ChoosingAWallpaperShowsItOnTheToolAndSelectsIt) {
  startWithCoins(100);
  const int clicks = audio->playCount();
  game->SetWallpaperMat(2);
  EXPECT_EQ(ui->paintNumber, 2);
  EXPECT_EQ(ui->curSelectedToolName, Tools::Wallpaper);
  EXPECT_TRUE(tools[4]->activeSelf());
  EXPECT_EQ(refs->currSelectedTool.get(), tools[4]);
  EXPECT_EQ(audio->playCount(), clicks + 2) << "its own click and the tool's";
  // Colour and name are compared, not the pointer as for the tiles further down, so a copy of the
  // catalogue's material passes too.
  auto shown = tools[4]->getComponent<MeshRenderer>()->sharedMaterial();
  EXPECT_EQ(shown->color(), refs->wallPaperMats[2]->color());
  EXPECT_EQ(shown->name(), "paper2");
}

TEST_F(SurfaceFinishes, AWallAlreadyPaperedKeepsItsPaperWhenAnotherIsChosen) {
  startWithCoins(100);
  game->SetWallpaperMat(1);
  world->frame();
  ui->totalCoins = 100;
  desc(refs->walls[0].get()).Interact_with_Item();
  // The colour is kept by value. Had the wall shared a material that the next choice recolours,
  // its 0.1 of green would become 0.3 and the last check would fail.
  const Color papered = refs->walls[0]->getComponent<MeshRenderer>()->sharedMaterial()->color();
  ASSERT_EQ(papered, refs->wallPaperMats[1]->color());
  game->SetWallpaperMat(3);
  EXPECT_EQ(refs->walls[0]->getComponent<MeshRenderer>()->sharedMaterial()->color(), papered);
}

TEST_F(SurfaceFinishes, ChoosingTilesSelectsTheToolFirstThenShowsThem) {
  startWithCoins(100);
  // Choosing a wallpaper first leaves tool 4 active, so the test can see that choosing tiles
  // switches it off again.
  game->SetWallpaperMat(1);
  game->SetFloorTiles(3);
  EXPECT_EQ(ui->paintNumber, 3) << "the last choice wins";
  EXPECT_EQ(ui->curSelectedToolName, Tools::FloorTiles);
  EXPECT_FALSE(tools[4]->activeSelf());
  EXPECT_TRUE(tools[5]->activeSelf());
  EXPECT_EQ(tools[5]->getComponent<MeshRenderer>()->sharedMaterial(), refs->floorTilesMats[3]);
}

TEST_F(SurfaceFinishes, AFinishOutsideItsCatalogueChangesNothing) {
  startWithCoins(100);
  ui->paintNumber = 1;
  Log::clearCapture();
  // 4 is one past the end and -1 one before the start. Both calls must return before touching the
  // paint number or the tool, which is why the number is set to 1 beforehand.
  game->SetWallpaperMat(4);
  game->SetFloorTiles(-1);
  EXPECT_EQ(Log::captured(), (std::vector<std::string>{
                                 "Game_Handler.SetWallpaperMat: References.wallPaperMats has no element 4",
                                 "Game_Handler.SetFloorTiles: References.floorTilesMats has no element -1"}));
  EXPECT_EQ(ui->paintNumber, 1);
  EXPECT_EQ(ui->curSelectedToolName, Tools::EmptyHand);
}

// The number stored comes from ui->paintNumber, which the wallpaper choice set to 1, while the
// roller still carries paint 2. The wall therefore shows paint2 now, and type 0 with number 1
// restores paint1.
TEST_F(SurfaceFinishes, TheRecordHoldsTheFinishNumberAtTheMomentOfApplying) {
  startWithCoins(100);
  // A roller loaded from bucket 2, then a wallpaper chosen, then back to the roller.
  GameObject* bucket = make("Bucket");
  bucket->setTag("paint");
  bucket->addComponent<Interactable_Item>()->prefabNumber = 2;
  // The bucket's paint is the material on its child, and using the bucket with the roller in hand
  // loads it.
  make("Paint", bucket)->addComponent<MeshRenderer>()->setMaterial(refs->paintMats[2]);
  hold(Tools::PaintRoller);
  world->frame();
  desc(bucket).Interact_with_Item();
  game->SetWallpaperMat(1);
  hold(Tools::PaintRoller);
  desc(refs->walls[1].get()).Interact_with_Item();
  EXPECT_EQ(wallLook(1), (Looks{"paint2", "paint2"}));
  EXPECT_EQ(settings.getInt("type1", -1), 0);
  EXPECT_EQ(settings.getInt("wallPaintNum1", -1), 1);
  // The next start restores the record, not what was on the roller.
  for (auto& w : refs->walls) w->getComponent<MeshRenderer>()->setMaterials({sceneLook, sceneLook});
  game->SetMats();
  EXPECT_EQ(wallLook(1), (Looks{"paint1", "paint1"}));
}

}  // namespace
}  // namespace renovo::test
