// Crafted save files: an entry far outside the world or with angles that are no numbers
// is skipped whole with one line; thousands of bought objects on one spot load up to the
// bound and the rest are refused with one line; a file torn anywhere loads nothing. In
// every case the scene starts and its frames run.
#include <cmath>
#include <limits>
#include <set>

#include "gameplay/save_fixture.hpp"
#include "gameplay/save_limits.hpp"
#include "platform/world_bounds.hpp"

namespace renovo::test {
namespace {

// Writes save files with hostile contents, starts the scene on them and checks what was restored.
// CraftedSave::record gives a valid record, a test spoils part of it, and load writes the file
// before the scene starts, since the start is what reads it. Results are read from the log, from
// the house items' poses and from the children of newItems. ContactSet is a small component that
// counts the distinct colliders touching a trigger.
constexpr float inf = std::numeric_limits<float>::infinity();

// The colliders it has been in contact with.
class ContactSet : public Component {
  RENOVO_COMPONENT(ContactSet)
  std::set<const Collider*> others;

 protected:
  // A set keeps one entry per collider, so contacts reported again do not raise the count.
  void onContact(Collider& other) override { others.insert(&other); }
};

const ClassInfo& ContactSet::staticClass() {
  // The function-local static is initialised at the first call only, so later calls return the
  // same class info.
  static const ClassInfo& info = ClassBuilder<ContactSet>("ContactSet").build();
  return info;
}

class CraftedSave : public SavedGame {
 public:
  // Every house item restored to y = 7 and disabled; two bought beds.
  static Save record() {
    Save save;
    for (int k = 0; k < HouseItems; ++k) {
      save.itemPositions.push_back({static_cast<float>(k), 7, 7});
      save.itemrotations.push_back({0, 10, 0});
      // True means disabled here: restored expects the item to be inactive.
      save.itemStatus.push_back(true);
    }
    // The six arrays run in parallel, index i describing one object in all of them. They must stay
    // equally long, or the load stops where one runs out.
    for (int i = 0; i < 2; ++i) {
      save.newItemPositions.push_back({static_cast<float>(i), 0.25f, 1});
      save.newItemrotations.push_back({0, 0, 0});
      save.newItemprefabNumbers.push_back(0);
      save.newItemlistNumbers.push_back(1);
      save.newItemStatus.push_back(false);
      save.paintUseNum.push_back(0);
    }
    return save;
  }
  void load(const Save& save) {
    writeBytes(savePath(), gameplay::writeSaveFile(save));
    startWithCoins(0);
    // A few frames let the world run with what was loaded, so a bad pose that got through would
    // reach the simulation.
    for (int i = 0; i < 5; ++i) world->frame();
  }
  // Asks for the saved height and the saved status together. An item with only one of them taken
  // is neither restored nor asBuilt, which is how a half-applied entry is caught.
  bool restored(int k) const {
    const GameObject& o = *houseItems[static_cast<std::size_t>(k)];
    return o.transform().position().y == 7 && !o.activeSelf();
  }
  bool asBuilt(int k) const {
    const GameObject& o = *houseItems[static_cast<std::size_t>(k)];
    return o.transform().position() == houseItemPose(k) && o.activeSelf();
  }
};

TEST_F(CraftedSave, AnEntryOutsideTheWorldIsSkippedWholeWithOneLine) {
  // 10000 x 1.001 is 10010, the number the expected line shows.
  const float past = WorldBound * 1.001f;
  // In each case exactly one of the two indexes is set and the other is -1; position and angles
  // replace that entry's row.
  struct Case {
    const char* name;
    int houseItem;     // the house item changed, or -1
    int boughtObject;  // the bought object changed, or -1
    std::vector<float> position;
    std::vector<float> angles;
    const char* line;
  };
  // The sizes matter: 1e20 squared is 1e40, beyond the largest float of about 3.4e38, so a
  // distance worked out in floats would overflow. A NaN position is refused with the same words as
  // a far one, while angles are refused only when they are not finite.
  const Case cases[] = {
      {"house item at x = z = 1e30", 1, -1, {1e30f, 0, 1e30f}, {0, 0, 0},
       "The saved game skips house item 1 (Item 1): its position 1e+30 0 1e+30 is farther than 10000 from the origin"},
      {"house item at x = z = 1e20", 4, -1, {1e20f, 0, 1e20f}, {0, 0, 0},
       "The saved game skips house item 4 (Item 4): its position 1e+20 0 1e+20 is farther than 10000 from the origin"},
      {"house item at x = z = 3e38", 0, -1, {3e38f, 0, 3e38f}, {0, 0, 0},
       "The saved game skips house item 0 (Item 0): its position 3e+38 0 3e+38 is farther than 10000 from the origin"},
      {"house item just past the bound", 2, -1, {0, -past, 0}, {0, 0, 0},
       "The saved game skips house item 2 (Item 2): its position 0 -10010 0 is farther than 10000 from the origin"},
      {"house item at infinity", 2, -1, {-inf, 0, 0}, {0, 0, 0},
       "The saved game skips house item 2 (Item 2): its position -Infinity 0 0 is farther than 10000 from the origin"},
      {"house item turned by NaN", 1, -1, {1, 1, 1}, {0, std::nanf(""), 0},
       "The saved game skips house item 1 (Item 1): its angles 0 NaN 0 are not all numbers"},
      {"bought object at x = z = 1e30", -1, 0, {1e30f, 0, 1e30f}, {0, 0, 0},
       "The saved game skips bought object 0: its position 1e+30 0 1e+30 is farther than 10000 from the origin"},
      {"bought object at x = z = 3e38", -1, 1, {3e38f, 0.25f, 3e38f}, {0, 0, 0},
       "The saved game skips bought object 1: its position 3e+38 0.25 3e+38 is farther than 10000 from the origin"},
      {"bought object at NaN", -1, 1, {std::nanf(""), 0, 0}, {0, 0, 0},
       "The saved game skips bought object 1: its position NaN 0 0 is farther than 10000 from the origin"},
      {"bought object turned by infinity", -1, 0, {1, 0, 1}, {inf, 0, 0},
       "The saved game skips bought object 0: its angles Infinity 0 0 are not all numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reopen();
    Save save = record();
    if (c.houseItem >= 0) {
      save.itemPositions.replaceRow(static_cast<std::size_t>(c.houseItem), c.position);
      save.itemrotations.replaceRow(static_cast<std::size_t>(c.houseItem), c.angles);
    } else {
      save.newItemPositions.replaceRow(static_cast<std::size_t>(c.boughtObject), c.position);
      save.newItemrotations.replaceRow(static_cast<std::size_t>(c.boughtObject), c.angles);
    }
    load(save);
    // Compares the full list, so a second line about the same entry would fail as well.
    EXPECT_EQ(capturedStartingWith("The saved game "), std::vector<std::string>{c.line});
    EXPECT_EQ(logged("Game Loaded"), 1);
    for (int k = 0; k < HouseItems; ++k) {
      // This object is not restored from any record, so neither expectation fits it.
      if (k == PlainObject) continue;
      if (k == c.houseItem) {
        EXPECT_TRUE(asBuilt(k)) << "neither pose nor status taken for house item " << k;
      } else {
        EXPECT_TRUE(restored(k)) << "house item " << k;
      }
    }
    // Of the two beds in the record, one is missing when the case spoils a bought object.
    const std::size_t made = c.boughtObject >= 0 ? 1 : 2;
    ASSERT_EQ(newItems->transform().childCount(), made);
    for (std::size_t i = 0; i < made; ++i)
      EXPECT_TRUE(insideWorld(newItems->transform().child(i)->position()));
  }
}

TEST_F(CraftedSave, TenThousandBoughtObjectsOnOneSpotLoadUpToTheBoundAndTheRestAreRefused) {
  Save save = record();
  // Above the bound of 8000, so 2000 are left over.
  constexpr std::size_t kCrowd = 10'000;
  // All six arrays grow together; a shorter one would stop the load for another reason than the
  // bound.
  save.newItemPositions.assign(kCrowd, {1, 0.25f, 1});
  save.newItemrotations.assign(kCrowd, {0, 0, 0});
  save.newItemprefabNumbers.assign(kCrowd, 0);
  save.newItemlistNumbers.assign(kCrowd, 1);
  save.newItemStatus.assign(kCrowd, false);
  save.paintUseNum.assign(kCrowd, 0);
  load(save);
  EXPECT_EQ(capturedStartingWith("The saved game "),
            std::vector<std::string>{"The saved game holds 10000 bought objects; the 2000 after the first 8000 are not loaded"});
  EXPECT_EQ(logged("Game Loaded"), 1);
  EXPECT_EQ(newItems->transform().childCount(), gameplay::MaxBoughtObjects);
  // The pile is in play: the aim ray stops at it, and every bed touches a trigger put over it.
  RaycastHit hit;
  // Looks straight down from y = 3 at the pile, on layer 8 alone.
  ASSERT_TRUE(Physics::raycast({1, 3, 1}, {0, -1, 0}, 10, LayerMask{1u << 8}, false, hit));
  EXPECT_EQ(hit.object()->name(), "Bed(Clone)");
  GameObject* zone = make("Zone");
  zone->transform().setPosition({1, 0.25f, 1});
  zone->addComponent<BoxCollider>()->setTrigger(true);
  auto* heard = zone->addComponent<ContactSet>();
  // Contacts are reported during a frame, and the zone was added after those that load ran.
  world->frame();
  EXPECT_EQ(heard->others.size(), gameplay::MaxBoughtObjects);
}

TEST_F(CraftedSave, AFileTornAtAnyPointLoadsNothingAndTheSceneStarts) {
  const std::string whole = gameplay::writeSaveFile(record());
  ASSERT_GT(whole.size(), 64u);
  // The step is a little over a 23rd of the file, which gives at most 23 cuts. A file of 2300
  // bytes is cut at 0, 101, 202 and so on to 2222. The first cut is an empty file, and the whole
  // file is not among them.
  for (std::size_t cut = 0; cut < whole.size(); cut += whole.size() / 23 + 1) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut) + " of " + std::to_string(whole.size()));
    reopen();
    writeBytes(savePath(), whole.substr(0, cut));
    startWithCoins(0);
    world->frame();
    // One line in total, and the next check says which one it is.
    EXPECT_EQ(capturedStartingWith("The saved game ").size(), 1u);
    EXPECT_TRUE(loggedStartingWith("The saved game cannot be loaded: "));
    EXPECT_EQ(logged("Game Loaded"), 0);
    EXPECT_EQ(logged("_layerMask: LayerMask"), 1) << "the start routine goes on";
    for (int k = 0; k < HouseItems; ++k) {
      if (k != PlainObject) {
        EXPECT_TRUE(asBuilt(k)) << "house item " << k;
      }
    }
    EXPECT_EQ(newItems->transform().childCount(), 0u);
  }
}

}  // namespace
}  // namespace renovo::test
