// What a moving object's contacts decide, in the order the rules run and with their log
// lines, and the door slots that fill and free themselves.
#include "gameplay/placement_fixture.hpp"

namespace renovo::test {
namespace {

// Holds a selected object against surfaces, crates and slots, and reads the verdict from placeObj,
// the highlight and the log. The camera looks at the sky, so the placing ray moves nothing and
// contacts alone decide. A door goes through three steps in a fixed order: a frame over the slot
// records the slot and its pose, placing fits the door there, and a further frame lets the slot's
// DoorPlacer see the leaf. That occupancy then refuses other doors until the leaf is gone or
// inactive.
class PlacementContacts : public Placement {
 protected:
  void SetUp() override {
    Placement::SetUp();
    // Zero coins are enough, because the objects made here are not new and placing them costs
    // nothing, even for a door with a price of 80.
    startWithCoins(0);
    lookAtSky();
  }
  // A door picked up and held over the slot `s`, so that its contacts fit it there.
  GameObject* doorOver(GameObject* s, const std::string& name = "Door") {
    // Made far from the slot and selected first, so that its first contact with the slot already
    // happens as a moving door.
    GameObject* d = doorFrame(name, Vec3(7, 1, 7));
    pickUp(d);
    // The offset keeps the door inside the slot's 1.2 by 2.2 by 0.6 volume but off its centre, so
    // a snap to the slot's pose is visible.
    d->transform().setPosition(s->transform().position() + Vec3(0.2f, 0, -0.1f));
    return d;
  }
  // Fits a door into the free slot `s` and lets the slot see its leaf.
  GameObject* fitDoor(GameObject* s, const std::string& name = "Door") {
    GameObject* d = doorOver(s, name);
    // This frame must come before placing: it records the slot that the door is fitted into.
    world->frame();
    ui->PlaceObject();
    // Occupancy comes from the slot's own contact with the leaf, whose collider is enabled only by
    // the fitting, so it needs one more frame.
    world->frame();
    return d;
  }
};

TEST_F(PlacementContacts, AColliderOutsideTheMaskRefusesThePositionAndLightsTheHighlight) {
  // At height 1 the box ends at 0.75, clear of the floor, which leaves the crate as its only
  // contact.
  GameObject* chair = placeable("Chair", Vec3(3, 1, 1));
  // The child is there for the child count line, which an object without children does not log.
  make("Leg", chair);
  solid("Crate", Vec3(3, 1, 1), Vec3(0.4f), FurnitureLayer);
  pickUp(chair);
  world->frame();
  // The mask is logged as its bits: layer 0 alone gives 1 << 0 = 1, and layer 8 is not among them.
  EXPECT_TRUE(loggedInOrder({"triggerSTAY in tag Untaggedin name Crate", "other.gameObject: Crate",
                             "other.gameObject.layer: 8", "_layerMask: 1", "Chair is not in correct layer"}));
  EXPECT_FALSE(mover(chair).placeObj);
  EXPECT_TRUE(highlighted(chair));

  // Over a surface of the mask instead: acceptable again, and the highlight goes out.
  Log::clearCapture();
  // The box now spans -0.05 to 0.45 in height. It dips into the floor and is clear of the crate,
  // which starts at 0.8.
  chair->transform().setPosition(Vec3(3, 0.2f, 1));
  world->frame();
  EXPECT_TRUE(loggedInOrder({"triggerSTAY in tag Untaggedin name Floor", "other.gameObject: Floor",
                             "other.gameObject.layer: 0", "_layerMask: 1", "Chair1 is in correct layer",
                             "Chairchild count >0"}));
  EXPECT_TRUE(mover(chair).placeObj);
  EXPECT_FALSE(highlighted(chair));
}

TEST_F(PlacementContacts, AnObjectWithoutChildrenLogsNoChildCount) {
  GameObject* box = placeable("Box", Vec3(3, 0.2f, 1));
  pickUp(box);
  world->frame();
  EXPECT_EQ(logged("Box1 is in correct layer"), 2) << "two physics steps to the frame";
  EXPECT_FALSE(loggedStartingWith("Boxchild count"));
}

TEST_F(PlacementContacts, AnObjectWithoutItsDescriptionStopsAfterTheFirstLine) {
  GameObject* bare = make("Bare");
  bare->transform().setPosition(Vec3(3, 1, 1));
  bare->addComponent<BoxCollider>()->setTrigger(true);
  bare->addComponent<KinematicBody>();
  auto* move = bare->addComponent<ObjectMove>();
  move->_layerMask = SurfacesOnly;
  // Selected by hand, since picking up goes through the Interactable_Item that this object lacks.
  move->isSelected = true;
  solid("Crate", Vec3(3, 1, 1), Vec3(0.4f), FurnitureLayer);
  world->frame();
  EXPECT_EQ(logged("triggerSTAY in tag Untaggedin name Crate"), 2);
  EXPECT_FALSE(loggedStartingWith("other.gameObject"));
  // The layer rule is never reached, so the crate cannot change the verdict the object started
  // with.
  EXPECT_TRUE(move->placeObj);
  EXPECT_FALSE(highlighted(bare));
}

TEST_F(PlacementContacts, ContactsCountOnlyWhileSelected) {
  GameObject* chair = placeable("Chair", Vec3(3, 1, 1));
  // The collider is made a trigger by hand, as it would be while moving, so that being unselected
  // is the one thing keeping the contact from counting.
  chair->getComponent<BoxCollider>()->setTrigger(true);
  solid("Crate", Vec3(3, 1, 1), Vec3(0.4f), FurnitureLayer);
  world->frame();
  EXPECT_FALSE(loggedStartingWith("triggerSTAY"));
  EXPECT_TRUE(mover(chair).placeObj);
}

TEST_F(PlacementContacts, ADoorAcceptsOnlyADoorSlot) {
  GameObject* d = doorFrame("Door", Vec3(3, 1, 1));
  // The zone's layer is in the door's mask, so the layer rule accepts it; the door is refused
  // because the zone is not tagged as a door slot.
  GameObject* zone = solid("Zone", Vec3(3, 1, 1), Vec3(0.5f), SurfaceLayer);
  zone->getComponent<BoxCollider>()->setTrigger(true);
  pickUp(d);
  world->frame();
  EXPECT_TRUE(loggedInOrder({"Door1 is in correct layer", "Doorchild count >0"}));
  EXPECT_FALSE(mover(d).placeObj);
  EXPECT_TRUE(highlighted(d));
  EXPECT_FALSE(loggedStartingWith("door: "));
}

TEST_F(PlacementContacts, ADoorOverAFreeSlotSnapsToItsPose) {
  GameObject* s = slot("Slot", Vec3(2, 1, 2.9f));
  GameObject* d = doorOver(s);
  // Set to false first, so that finding it true after the frame proves the slot contact set it.
  mover(d).placeObj = false;
  world->frame();
  EXPECT_TRUE(loggedInOrder({"Door1 is in correct layer", "Doorchild count >0", "door: Door, trigger to Slot",
                             "door is: Slot", "isOccup: False", "doorPlaceAngles: 0, 180, 0"}));
  EXPECT_EQ(d->transform().position(), Vec3(2, 1, 2.9f));
  EXPECT_EQ(d->transform().eulerAngles(), Vec3(0, 180, 0));
  EXPECT_EQ(mover(d).doorPlacePos, Vec3(2, 1, 2.9f));
  EXPECT_EQ(mover(d).doorPlaceAngles, Vec3(0, 180, 0));
  EXPECT_EQ(mover(d).door.get(), s);
  EXPECT_TRUE(mover(d).placeObj);
  EXPECT_FALSE(highlighted(d));
}

TEST_F(PlacementContacts, AFittedDoorTakesTheSlotTagLayerAndColliders) {
  GameObject* s = slot("Slot", Vec3(2, 1, 2.9f));
  GameObject* d = doorOver(s);
  world->frame();
  d->transform().setPosition(Vec3(6, 1, 6));  // the crosshair has taken it away again
  ui->PlaceObject();
  EXPECT_TRUE(loggedInOrder({"stop moving obj", "in door tag", "isOccup: False", "isOccupied: False"}));
  EXPECT_EQ(d->tag(), "Untagged");
  EXPECT_EQ(d->layer(), 0);
  // The two colliders swap roles: the frame's box, used while moving, goes off, and the leaf's,
  // disabled until now, comes on for the slot to see.
  EXPECT_FALSE(d->getComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(d->transform().child(0)->gameObject().getComponent<BoxCollider>()->enabled());
  EXPECT_EQ(d->transform().position(), Vec3(2, 1, 2.9f)) << "fitting uses the slot pose it recorded";
  EXPECT_FALSE(mover(d).isSelected);
  EXPECT_FALSE(game->selectedObject);
  world->frame();
  EXPECT_TRUE(s->getComponent<DoorPlacer>()->isOccupied);
  EXPECT_EQ(s->getComponent<DoorPlacer>()->seenDoor(), &d->transform().child(0)->gameObject());
}

TEST_F(PlacementContacts, AMovingDoorDoesNotOccupyASlot) {
  GameObject* s = slot("Slot", Vec3(2, 1, 2.9f));
  GameObject* d = doorOver(s);
  // Enabled by hand, the leaf could be seen by the slot. Only the door still being selected keeps
  // the slot free.
  d->transform().child(0)->gameObject().getComponent<BoxCollider>()->setEnabled(true);
  world->frame();
  world->frame();
  EXPECT_FALSE(s->getComponent<DoorPlacer>()->isOccupied);
}

TEST_F(PlacementContacts, AnOccupiedSlotRefusesASecondDoor) {
  GameObject* s = slot("Slot", Vec3(2, 1, 2.9f));
  fitDoor(s, "First");
  ASSERT_TRUE(s->getComponent<DoorPlacer>()->isOccupied);
  GameObject* second = doorOver(s, "Second");
  // The first door has logged its own doorPlaceAngles line, which would spoil the check that the
  // second logs none.
  Log::clearCapture();
  world->frame();
  EXPECT_TRUE(loggedInOrder({"door: Second, trigger to Slot", "door is: Slot", "isOccup: True"}));
  EXPECT_FALSE(loggedStartingWith("doorPlaceAngles: "));
  // The second door keeps its offset, because an occupied slot does not snap it.
  EXPECT_NE(second->transform().position(), Vec3(2, 1, 2.9f));
  ui->PlaceObject();
  EXPECT_TRUE(loggedInOrder({"stop moving obj", "in door tag", "isOccup: True"}));
  EXPECT_TRUE(mover(second).isSelected) << "the door stays selected";
  EXPECT_EQ(game->selectedObject.get(), second);
  EXPECT_EQ(second->tag(), "moveable");
}

TEST_F(PlacementContacts, ADoorThatTouchedNoSlotStaysSelected) {
  GameObject* d = doorFrame("Door", Vec3(3, 1, 1));
  pickUp(d);
  world->frame();
  ui->PlaceObject();
  EXPECT_TRUE(loggedInOrder({"stop moving obj", "in door tag", "isOccup: False"}));
  // The occupancy flag reads False by default, but with no slot recorded the fitting stops before
  // its own isOccupied line.
  EXPECT_FALSE(loggedStartingWith("isOccupied: "));
  EXPECT_TRUE(mover(d).isSelected);
  EXPECT_EQ(game->selectedObject.get(), d);
}

TEST_F(PlacementContacts, ASlotFreesItselfTheFrameAfterItsLeafGoes) {
  struct Case {
    const char* what;
    void (*remove)(GameObject* door);
  };
  // The cases differ in what is left of the leaf: inactive itself, inactive only through its
  // parent, or gone altogether. The slot has to notice each of them.
  const Case cases[] = {
      {"the leaf deactivated", [](GameObject* d) { d->transform().child(0)->gameObject().setActive(false); }},
      {"the whole door deactivated", [](GameObject* d) { d->setActive(false); }},
      {"the door destroyed", [](GameObject* d) { destroy(d); }},
  };
  float x = -4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* s = slot(std::string("Slot ") + c.what, Vec3(x, 1, 2.9f));
    // The slots stand at x = -4, -1 and 2, too far apart for a door 1 wide to reach a neighbour's
    // volume.
    x += 3;
    GameObject* d = fitDoor(s);
    auto* placer = s->getComponent<DoorPlacer>();
    ASSERT_TRUE(placer->isOccupied);
    c.remove(d);
    world->frame();
    EXPECT_FALSE(placer->isOccupied);
  }
}

TEST_F(PlacementContacts, SellingAFittedDoorFreesItsSlot) {
  GameObject* s = slot("Slot", Vec3(2, 1, 2.9f));
  GameObject* d = fitDoor(s);
  GameObject* leaf = &d->transform().child(0)->gameObject();
  hold(Tools::SellingMachine);
  // The sale is made on the leaf, which carries its own Interactable_Item, yet it is the whole
  // door that gets deactivated.
  desc(leaf).Interact_with_Item();
  EXPECT_FALSE(d->activeSelf());
  EXPECT_TRUE(s->getComponent<DoorPlacer>()->isOccupied) << "until the slot's next frame";
  world->frame();
  EXPECT_FALSE(s->getComponent<DoorPlacer>()->isOccupied);
  // The leaf is inactive but not destroyed, so a set seenDoor does not mean that the slot is
  // taken.
  EXPECT_EQ(s->getComponent<DoorPlacer>()->seenDoor(), leaf) << "the reference stays";
}

TEST_F(PlacementContacts, APlacedWindowOccupiesTheSlotByItsCurtains) {
  GameObject* s = slot("Slot", Vec3(2, 1, 2.9f));
  GameObject* window = placeable("Window", Vec3(2, 1, 2.9f), {.wallItem = true, .mask = SurfacesAndSlots});
  // The shape must be the first child: a first child tagged as a leaf would make this wall item a
  // door.
  shape(window, Vec3(1, 1, 0.1f));
  GameObject* curtains = make("Curtains", window);
  curtains->setTag("curtains");
  curtains->addComponent<BoxCollider>()->setSize(Vec3(0.8f, 0.8f, 0.05f));
  auto* placer = s->getComponent<DoorPlacer>();
  pickUp(window);
  world->frame();
  EXPECT_FALSE(placer->isOccupiedByWindow) << "not while it moves";
  ui->PlaceObject();
  EXPECT_FALSE(mover(window).isSelected);
  world->frame();
  EXPECT_TRUE(placer->isOccupiedByWindow);
  // Doors and windows have separate flags, and a window leaves the door's one alone.
  EXPECT_FALSE(placer->isOccupied);
  EXPECT_EQ(placer->seenWindow(), curtains);
  curtains->setActive(false);
  world->frame();
  EXPECT_FALSE(placer->isOccupiedByWindow);
}

}  // namespace
}  // namespace renovo::test
