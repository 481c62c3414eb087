// Saving the house and loading it into a fresh scene: house items restored by index (the
// gap of an object without Interactable_Item included), bought objects recreated from
// their templates, sold ones left out, a used-up bucket put away, a paid door that was
// still selected fitted, and an unpaid purchase not handed over.
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gameplay/house_record.hpp"
#include "gameplay/save_fixture.hpp"

namespace renovo::test {
namespace {

// Tests go through the shop calls and then look at either the record in the file or the reopened
// scene. Buying and paying are separate steps here, so a test can leave a purchase unpaid.
class SaveRoundTrip : public SavedGame {
 protected:
  // Buys catalogue entry 0 and lets it settle at `at` with the crosshair on the sky.
  GameObject* buy(const char* catalogue, Vec3 at) {
    lookAtSky();
    EXPECT_TRUE(game->call(catalogue, Value(0)));
    GameObject* o = game->selectedObject.get();
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    o->transform().setPosition(at);
    world->frame();
    return o;
  }
  // PlaceObject pays for the selected object and, when it can rest where it is, lets go of it.
  // Both flags are checked because a door can be paid for and still stay selected.
  GameObject* buyAndPlace(const char* catalogue, Vec3 at) {
    GameObject* o = buy(catalogue, at);
    if (!o) return nullptr;
    ui->PlaceObject();
    EXPECT_FALSE(mover(o).isSelected) << o->name() << " should rest where it was put";
    EXPECT_FALSE(desc(o).isNew);
    return o;
  }
  static void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
  }
  // The row is copied into a vector so that at() throws on a row with fewer than three numbers
  // instead of reading past its end.
  static Vec3 at(std::span<const float> row) {
    const std::vector<float> t(row.begin(), row.end());
    return Vec3(t.at(0), t.at(1), t.at(2));
  }
};

// The whole path in one test: buy and change things, save, check the record, reopen, check the
// scene, then save once more. The order of buying matters, since the lists in the record and the
// children of the new items' parent are checked by position.
TEST_F(SaveRoundTrip, TheHouseAndWhatWasBoughtComeBackAsSaved) {
  startWithCoins(500);
  GameObject* bed = buyAndPlace("SelectBedRoomItems", Vec3(3, 0.25f, 1));
  GameObject* soldBed = buyAndPlace("SelectBedRoomItems", Vec3(-3, 0.25f, 1));
  GameObject* bucket = buyAndPlace("SelectPaint", Vec3(1, 0.25f, -2));
  // Bought but never placed, so isNew stays true. Buying the door next moves the selection on and
  // leaves this bed in the scene unpaid.
  GameObject* unpaid = buy("SelectBedRoomItems", Vec3(-1, 0.25f, -2));
  GameObject* door = buy("SelectOthers", Vec3(0, 1, 2.5f));
  ASSERT_TRUE(bed && soldBed && bucket && unpaid && door);
  bed->transform().setEulerAngles(Vec3(0, 90, 0));
  hold(Tools::SellingMachine);
  desc(soldBed).Interact_with_Item();
  ASSERT_TRUE(desc(soldBed).isDisable);
  hold(Tools::EmptyHand);
  // The bucket is used up by its count alone and is still enabled when the game is saved. Its
  // saved status is therefore false, and it is the loading that puts it away.
  desc(bucket).paintUseNum = Interactable_Item::PaintUses;
  // No slot to fit into: the press pays for the door and leaves it selected.
  ui->PlaceObject();
  ASSERT_FALSE(desc(door).isNew);
  ASSERT_EQ(game->selectedObject.get(), door);
  ASSERT_TRUE(desc(unpaid).isNew);
  const Vec3 doorPose = door->transform().position();

  // Each house item gets a different change: 0 is moved and turned, 1 is disabled, 2 is left
  // alone, 3 has no Interactable_Item and is moved, and 4 is moved and turned after that gap. If
  // the gap shifted the indices, item 4 would come back with the wrong pose.
  houseItems[0]->transform().setPosition(Vec3(1, 2, 3));
  houseItems[0]->transform().setEulerAngles(Vec3(0, 45, 0));
  desc(houseItems[1]).isDisable = true;
  houseItems[1]->setActive(false);
  houseItems[PlainObject]->transform().setPosition(Vec3(9, 9, 9));
  houseItems[4]->transform().setPosition(Vec3(2, 0.5f, 7));
  houseItems[4]->transform().setEulerAngles(Vec3(0, 30, 0));

  ASSERT_EQ(settings.getInt("Coins", -1), 500) << "the balance is stored on saving only";
  ui->SaveGame();
  EXPECT_EQ(logged("Game Saved"), 1);
  EXPECT_EQ(settings.getInt("Coins", -1), ui->totalCoins);
  EXPECT_TRUE(loggedInOrder({"add to prefabNums: 0", "add to prefabNums: 0", "add to prefabNums: 0",
                             "add to prefabNums: 0"}));

  const Save saved = savedRecord();
  EXPECT_EQ(saved.itemPositions.size(), std::size_t{HouseItems});
  EXPECT_EQ(saved.itemrotations.size(), std::size_t{HouseItems});
  // True means disabled, so only item 1 has it. The object without Interactable_Item still takes
  // an entry, which is false.
  EXPECT_EQ(saved.itemStatus, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(at(saved.itemPositions.at(PlainObject)), Vec3(9, 9, 9)) << "every grandchild takes an entry";
  EXPECT_TRUE(saved.prefabNumbers.empty());
  EXPECT_TRUE(saved.listNumbers.empty());
  // The unpaid bed is left out; the sold one is kept, disabled.
  EXPECT_EQ(saved.newItemStatus, (std::vector<bool>{false, true, false, false}));
  // In order of buying: bed, sold bed, bucket, door. The unpaid bed stood between the bucket and
  // the door and leaves no gap in any of the lists.
  EXPECT_EQ(saved.newItemlistNumbers, (std::vector<std::int32_t>{1, 1, 0, 5}));
  EXPECT_EQ(saved.paintUseNum, (std::vector<std::int32_t>{0, 0, Interactable_Item::PaintUses, 0}));
  EXPECT_EQ(saved.newItemPositions.size(), 4u);

  // The old world is destroyed here, so bed, bucket, door and the other pointers taken from it
  // must not be used any more. The fixture's house, houseItems and newItems already point into the
  // new scene.
  reopen();
  // The first frame of the new scene loads the file, so everything checked from here on comes from
  // the record.
  startWithCoins(0);
  EXPECT_EQ(logged("save.itemStatus.Count: 5"), 1);
  EXPECT_EQ(logged("house: House (GameObject)"), 2) << "once per group";
  EXPECT_EQ(logged("Game Loaded"), 1);
  EXPECT_TRUE(loggedInOrder({"prefabNum: 0", "prefabNum: 0", "prefabNum: 0", "prefabNum: 0"}));

  expectNear(houseItems[0]->transform().position(), Vec3(1, 2, 3));
  expectNear(houseItems[0]->transform().eulerAngles(), Vec3(0, 45, 0));
  EXPECT_TRUE(desc(houseItems[1]).isDisable);
  EXPECT_FALSE(houseItems[1]->activeSelf());
  EXPECT_TRUE(houseItems[2]->activeSelf());
  // The record holds (9, 9, 9) for this object, yet it stands at its build pose of (-1, 0.5, 5).
  EXPECT_EQ(houseItems[PlainObject]->transform().position(), houseItemPose(PlainObject))
      << "an object without Interactable_Item is not restored";
  expectNear(houseItems[4]->transform().position(), Vec3(2, 0.5f, 7));
  expectNear(houseItems[4]->transform().eulerAngles(), Vec3(0, 30, 0));

  // Four entries were saved and the sold bed's is skipped, so the bed is child 0, the bucket child
  // 1 and the door child 2. Later entries move up, and an index in the record is not an index
  // among the children.
  ASSERT_EQ(newItems->transform().childCount(), 3u) << "the sold bed and the unpaid one do not come back";
  GameObject& bed2 = newItems->transform().child(0)->gameObject();
  GameObject& bucket2 = newItems->transform().child(1)->gameObject();
  GameObject& door2 = newItems->transform().child(2)->gameObject();
  EXPECT_EQ(bed2.name(), "Bed(Clone)");
  expectNear(bed2.transform().position(), Vec3(3, 0.25f, 1));
  expectNear(bed2.transform().eulerAngles(), Vec3(0, 90, 0));
  EXPECT_FALSE(desc(&bed2).isNew);
  EXPECT_TRUE(bed2.activeSelf());

  EXPECT_EQ(bucket2.name(), "Bucket(Clone)");
  EXPECT_EQ(desc(&bucket2).paintUseNum, Interactable_Item::PaintUses);
  // The saved status was false; the count at PaintUses is what disables the bucket and switches it
  // off.
  EXPECT_TRUE(desc(&bucket2).isDisable);
  EXPECT_FALSE(bucket2.activeSelf());
  EXPECT_EQ(bucket2.tag(), "moveable") << "the template's tag, not the placed bucket's";

  EXPECT_EQ(door2.name(), "Door(Clone)");
  EXPECT_FALSE(desc(&door2).isNew);
  // A fitted door differs from its template: the tag moveable and layer 8 are gone, its own
  // collider is off, and the leaf's collider, disabled in the template, is on.
  EXPECT_EQ(door2.tag(), "Untagged");
  EXPECT_EQ(door2.layer(), 0);
  EXPECT_FALSE(door2.getComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(door2.transform().child(0)->gameObject().getComponent<BoxCollider>()->enabled());
  expectNear(door2.transform().position(), doorPose);
  EXPECT_FALSE(game->selectedObject) << "nothing is being placed after loading";

  // The put-away bucket is stored as disabled from now on.
  ui->SaveGame();
  // Three entries now, since the sold bed was never recreated. The bucket's status has turned from
  // false to true because loading disabled it.
  EXPECT_EQ(savedRecord().newItemStatus, (std::vector<bool>{false, true, false}));
}

// Of the three numbers only 5 is the door template's own. 9 and -1 belong to no entry of the
// fixture and still give a door.
TEST_F(SaveRoundTrip, AnyCatalogueListNumberOutsideTheShopsRecreatesFromTheOthers) {
  Save save;
  // One row for each house item at its build pose, so the house part of the record fits the scene
  // and changes nothing in it.
  for (int k = 0; k < HouseItems; ++k) {
    const Vec3 p = houseItemPose(k);
    save.itemPositions.push_back({p.x, p.y, p.z});
    save.itemrotations.push_back({0, 0, 0});
    save.itemStatus.push_back(false);
  }
  for (int listNumber : {5, 9, -1}) {
    // The list number doubles as the x position, so the clones should stand at x = 5, 9 and -1 and
    // each can be matched to its entry.
    save.newItemPositions.push_back({static_cast<float>(listNumber), 1, 2});
    save.newItemrotations.push_back({0, 0, 0});
    save.newItemprefabNumbers.push_back(0);
    save.newItemlistNumbers.push_back(listNumber);
    save.newItemStatus.push_back(false);
    save.paintUseNum.push_back(0);
  }
  // The file has to be in place before startWithCoins, whose first frame does the loading.
  ASSERT_TRUE(files->replace(savePath(), gameplay::writeSaveFile(save)));
  startWithCoins(0);
  EXPECT_EQ(logged("Game Loaded"), 1);
  ASSERT_EQ(newItems->transform().childCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    GameObject& o = newItems->transform().child(i)->gameObject();
    EXPECT_EQ(o.name(), "Door(Clone)");
    EXPECT_EQ(o.transform().position().x, save.newItemPositions[i][0]);
  }
}

// Groups moved, turned and scaled: the record holds each item's own world pose to the bit,
// and loading leaves each item where setting its world position would.
TEST_F(SaveRoundTrip, ItemsInMovedAndTurnedGroupsKeepTheirWorldPoseToTheBit) {
  // Comparing bit patterns is stricter than comparing floats: it tells 0 from -0 and allows no
  // rounding.
  auto bits = [](const Vec3& v) {
    return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                      std::bit_cast<std::uint32_t>(v.z)};
  };
  auto rowBits = [&](GraphFloatLists::Row r) { return bits(Vec3(r[0], r[1], r[2])); };
  Transform& kitchen = *house->transform().child(0);
  Transform& hall = *house->transform().child(1);
  house->transform().setPosition(Vec3(0.3f, 0, -1.7f));
  kitchen.setPosition(Vec3(1.1f, 0.2f, 3.3f));
  kitchen.setEulerAngles(Vec3(0, 33.3f, 0));
  // Uneven scale together with a rotation makes the local and world poses of the hall's items
  // differ, so recording local values by mistake could not pass.
  hall.setLocalScale(Vec3(1.5f, 1, 0.75f));
  hall.setEulerAngles(Vec3(5, -71, 2));
  houseItems[4]->transform().setEulerAngles(Vec3(0, 10, 0));

  const Save saved = gameplay::recordHouse(*refs, false);
  ASSERT_EQ(saved.itemPositions.size(), std::size_t{HouseItems});
  for (int k = 0; k < HouseItems; ++k) {
    SCOPED_TRACE("item " + std::to_string(k));
    EXPECT_EQ(rowBits(saved.itemPositions[static_cast<std::size_t>(k)]), bits(houseItems[k]->transform().position()));
    EXPECT_EQ(rowBits(saved.itemrotations[static_cast<std::size_t>(k)]), bits(houseItems[k]->transform().eulerAngles()));
  }

  Save moved = saved;
  // Every row gets a new position, so an item that was not restored cannot match by chance. For k
  // = 2 the row is about (0.1, 0.9, 2.84).
  for (std::size_t k = 0; k < HouseItems; ++k)
    moved.itemPositions.replaceRow(k, {0.7f * static_cast<float>(k) - 1.3f, 0.9f, 2.1f + 0.37f * static_cast<float>(k)});
  ASSERT_TRUE(gameplay::restoreHouse(moved, *refs));
  for (int k = 0; k < HouseItems; ++k) {
    // This one has a row as well, but restoring passes it over, so there is nothing to compare.
    if (k == PlainObject) continue;
    SCOPED_TRACE("item " + std::to_string(k));
    Transform& item = houseItems[k]->transform();
    // The probe shares the item's parent and gets its world position through the ordinary setter.
    // Equal local positions, bit for bit, mean that the restore ends where that setter does.
    GameObject* probe = make("Probe", &item.parent()->gameObject());
    probe->transform().setPosition(Vec3(moved.itemPositions[static_cast<std::size_t>(k)][0],
                                        moved.itemPositions[static_cast<std::size_t>(k)][1],
                                        moved.itemPositions[static_cast<std::size_t>(k)][2]));
    EXPECT_EQ(bits(item.localPosition()), bits(probe->transform().localPosition()));
  }
}

// Each test has its own new temporary directory, so no save file exists unless the test writes
// one.
TEST_F(SaveRoundTrip, WithoutAFileTheSceneStaysAsBuilt) {
  startWithCoins(0);
  EXPECT_EQ(logged("No game saved!"), 1);
  EXPECT_EQ(logged("Game Loaded"), 0);
  for (int k = 0; k < HouseItems; ++k) EXPECT_EQ(houseItems[k]->transform().position(), houseItemPose(k));
  EXPECT_EQ(newItems->transform().childCount(), 0u);
}

}  // namespace
}  // namespace renovo::test
