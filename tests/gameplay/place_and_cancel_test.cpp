// The place and cancel buttons: paying for a purchase once, staying selected where the
// position or the balance is not enough, and what cancelling does to new and owned objects.
#include "gameplay/placement_fixture.hpp"

namespace renovo::test {
namespace {

// Presses the place and cancel buttons through the UI object and checks the balance, the purchase
// flag, the selection and the log after each press. A test picks an object up, runs a frame so
// that its contacts are judged, and then presses a button. Two shared checks describe the possible
// ends: resting, with nothing selected and both buttons hidden, or moving, with the object
// selected and both shown. The log capture accumulates over a test, so it is cleared where only
// the later lines should count.
class PlaceAndCancel : public Placement {
 protected:
  // A purchase picked up over an acceptable spot (the floor) or an unacceptable one (a
  // crate on a layer outside its mask); the crosshair looks away so it stays there.
  GameObject* purchase(int price, bool acceptable, const std::string& name = "Sofa", Vec3 at = Vec3(3, 0.2f, 1)) {
    GameObject* o = placeable(name, at, {.isNew = true, .price = price});
    // The crate shares the object's centre and measures 0.3 against the object's 0.5, so the two
    // overlap. Its layer is not in the object's SurfacesOnly mask, which makes the contact a
    // refusal.
    if (!acceptable) solid(name + " Crate", at, Vec3(0.3f), FurnitureLayer);
    lookAtSky();
    pickUp(o);
    // The verdict on the position comes from contacts, so a frame has to run between picking up
    // and pressing a button.
    world->frame();
    return o;
  }
  void expectResting(GameObject* o) {
    EXPECT_FALSE(mover(o).isSelected);
    // Resting includes a solid collider again; it works as a trigger while the object moves.
    EXPECT_FALSE(o->getComponent<BoxCollider>()->isTrigger());
    EXPECT_FALSE(game->selectedObject);
    EXPECT_FALSE(placeBtn->activeSelf());
    EXPECT_FALSE(cancelBtn->activeSelf());
  }
  void expectMoving(GameObject* o) {
    EXPECT_TRUE(mover(o).isSelected);
    EXPECT_EQ(game->selectedObject.get(), o);
    EXPECT_TRUE(placeBtn->activeSelf());
    EXPECT_TRUE(cancelBtn->activeSelf());
  }
};

TEST_F(PlaceAndCancel, APurchasePlacedWellIsPaidOnceAndRests) {
  startWithCoins(100);
  GameObject* sofa = purchase(40, true);
  ui->PlaceObject();
  // The lines must be neighbours in the log, so this also shows that nothing is logged between
  // them.
  EXPECT_TRUE(loggedInOrder({"Place item", "deduct coins"}));
  EXPECT_EQ(logged("deduct coins"), 1) << "the placement step's own charge finds it paid";
  EXPECT_EQ(logged("stop moving obj"), 1);
  EXPECT_EQ(ui->totalCoins, 60);
  EXPECT_EQ(coinText->text, "$60");
  EXPECT_EQ(settings.getInt("Coins", -1), 100) << "the store learns of it on saving";
  EXPECT_FALSE(desc(sofa).isNew);
  expectResting(sofa);
}

TEST_F(PlaceAndCancel, WithoutEnoughCoinsTheObjectStaysSelectedAndUnpaid) {
  struct Case {
    int coins, price;
    bool passes;
  };
  float x = -3;
  // One coin short, no coins at all, and the exact price: a balance equal to the price is enough.
  for (const Case c : {Case{39, 40, false}, Case{0, 1, false}, Case{40, 40, true}}) {
    SCOPED_TRACE(c.coins);
    startWithCoins(c.coins);
    ui->totalCoins = c.coins;
    // A refused case leaves the money panel open, and the passing case expects it closed, so it is
    // hidden before each purchase.
    moneyPanel->setActive(false);
    Log::clearCapture();
    GameObject* o = purchase(c.price, true, "Sofa " + std::to_string(c.coins), Vec3(x, 0.2f, 1));
    // Refused objects stay in the room. Spots at x = -3, -1 and 1 keep the 0.5 wide boxes from
    // touching each other.
    x += 2;
    ui->PlaceObject();
    EXPECT_EQ(logged("Place item"), 1);
    EXPECT_EQ(moneyPanel->activeSelf(), !c.passes);
    EXPECT_EQ(desc(o).isNew, !c.passes);
    EXPECT_EQ(ui->totalCoins, c.passes ? c.coins - c.price : c.coins);
    EXPECT_EQ(logged("stop moving obj"), c.passes ? 1 : 0);
    if (!c.passes) expectMoving(o);
    else expectResting(o);
  }
}

TEST_F(PlaceAndCancel, AnUnpaidObjectAtABadPositionIsPaidButStaysThenPlacesWithoutASecondCharge) {
  startWithCoins(100);
  GameObject* sofa = purchase(40, false);
  ASSERT_FALSE(mover(sofa).placeObj);
  ui->PlaceObject();
  // Paying and placing are judged separately: 40 of the 100 coins go and isNew is cleared,
  // although the crate still refuses the position.
  EXPECT_EQ(ui->totalCoins, 60);
  EXPECT_FALSE(desc(sofa).isNew);
  EXPECT_EQ(logged("stop moving obj"), 0);
  expectMoving(sofa);

  destroy(GameObject::find("Sofa Crate"));
  // The contacts are judged again without the crate. The box reaches down to 0.2 - 0.25 = -0.05,
  // into the floor, which accepts the position.
  world->frame();
  ASSERT_TRUE(mover(sofa).placeObj);
  Log::clearCapture();
  ui->PlaceObject();
  EXPECT_EQ(ui->totalCoins, 60);
  EXPECT_EQ(logged("Place item"), 0);
  EXPECT_EQ(logged("deduct coins"), 0);
  expectResting(sofa);
}

TEST_F(PlaceAndCancel, APaidObjectAtABadPositionCancelsBackToItsFirstPoseInsteadOfGoing) {
  startWithCoins(100);
  GameObject* sofa = purchase(40, false);
  const Vec3 first = mover(sofa).originalPos;
  ui->PlaceObject();
  // The first press cleared isNew, so cancelling now takes the path of an owned object and
  // restores the pose.
  ui->CancelMovingObj();
  // Destruction takes effect at the end of a frame, so the check that the sofa is alive means
  // something only after one has run.
  world->frame();
  ASSERT_TRUE(sofa->alive());
  EXPECT_EQ(sofa->transform().position(), first);
  EXPECT_EQ(logged("destroy obj"), 0);
  EXPECT_EQ(ui->totalCoins, 60) << "the price stays paid";
  EXPECT_FALSE(highlighted(sofa));
  expectResting(sofa);
}

TEST_F(PlaceAndCancel, CancellingANewObjectDestroysItAtTheEndOfTheFrame) {
  startWithCoins(100);
  GameObject* sofa = purchase(40, false);
  // The handle reads as empty once the object is destroyed, while the raw pointer must not be used
  // after that frame.
  Ref<GameObject> handle(sofa);
  const int clicks = audio->playCount();
  ui->CancelMovingObj();
  EXPECT_EQ(audio->playCount(), clicks + 1);
  EXPECT_EQ(logged("destroy obj"), 1);
  EXPECT_FALSE(placeBtn->activeSelf());
  EXPECT_FALSE(cancelBtn->activeSelf());
  world->frame();
  EXPECT_FALSE(handle);
  EXPECT_FALSE(game->selectedObject);
  EXPECT_EQ(ui->totalCoins, 100);
  Log::clearCapture();
  world->frame();
  EXPECT_EQ(logged("In else"), 1) << "the aim check runs again";
}

TEST_F(PlaceAndCancel, CancellingAnOwnedObjectReturnsItToItsFirstFramePose) {
  startWithCoins(0);
  GameObject* chair = placeable("Chair", Vec3(-1, 0.45f, 1.5f));
  // Position and turn are set before the first frame, because the pose of that frame is the one
  // cancelling restores.
  chair->transform().setEulerAngles(Vec3(0, 45, 0));
  world->frame();  // its first frame
  lookAt(Vec3(1, 0, 1.6f));
  // Moved and placed twice, turned on the way.
  for (const Vec3 spot : {Vec3(1, 0, 1.6f), Vec3(-0.5f, 0, 2)}) {
    pickUp(chair);
    lookAt(spot);
    ui->RotateObjectRight();
    world->frame();
    ui->PlaceObject();
    ASSERT_FALSE(mover(chair).isSelected);
  }
  // Without this check the final comparison could hold for a chair that never moved. It now stands
  // near (-0.5, 0.45, 2).
  EXPECT_NE(chair->transform().position(), Vec3(-1, 0.45f, 1.5f));
  pickUp(chair);
  lookAt(Vec3(0.5f, 0, 1));
  world->frame();
  ui->CancelMovingObj();
  EXPECT_EQ(chair->transform().position(), Vec3(-1, 0.45f, 1.5f));
  EXPECT_EQ(chair->transform().eulerAngles(), Vec3(0, 45, 0));
  EXPECT_EQ(logged("destroy obj"), 0);
  expectResting(chair);
}

TEST_F(PlaceAndCancel, APaintBucketBecomesAPaintSourceWhenPlaced) {
  startWithCoins(10);
  // The price of 20 is above the 10 coins held, so the first press is refused; adding 10 more
  // makes the balance match exactly and leaves 0.
  GameObject* bucket = placeable("Bucket", Vec3(3, 0.2f, 1), {.isNew = true, .price = 20});
  desc(bucket).isPaint = true;
  desc(bucket).itemDescription = "Blue paint";
  lookAtSky();
  pickUp(bucket);
  world->frame();
  ui->PlaceObject();
  // The retagging comes before the price check, so it happens even when the coins fall short.
  EXPECT_TRUE(loggedInOrder({"Place paint", "Place item"}));
  EXPECT_EQ(bucket->tag(), "paint");
  EXPECT_EQ(desc(bucket).itemDescription, "Get Paint");
  expectMoving(bucket);
  ui->AddCoins(10);
  ui->PlaceObject();
  EXPECT_EQ(ui->totalCoins, 0);
  expectResting(bucket);
}

TEST_F(PlaceAndCancel, WithNothingSelectedPlaceDoesNothingAndCancelOnlyClicks) {
  startWithCoins(50);
  const int clicks = audio->playCount();
  // Cleared here so that an empty capture later proves that neither press logged a line.
  Log::clearCapture();
  ui->PlaceObject();
  EXPECT_EQ(audio->playCount(), clicks);
  ui->CancelMovingObj();
  EXPECT_EQ(audio->playCount(), clicks + 1);
  EXPECT_TRUE(Log::captured().empty());
  EXPECT_EQ(ui->totalCoins, 50);
}

}  // namespace
}  // namespace renovo::test
