/*
 * Tracks whether a door slot is taken and switches its outline. onContact marks the slot and
 * remembers the part that touched it; update clears the mark once that part is gone, then decides
 * on the outline from both marks. A part that merely stops touching does not clear its mark here.
 */
#include "gameplay/door_placer.hpp"

#include "gameplay/game_handler.hpp"
#include "gameplay/object_move.hpp"
#include "platform/game_object.hpp"

namespace renovo::gameplay {

namespace {

// A leaf or curtains count only once their door or window rests: a moving one is just
// passing through.
bool restsUnderPlacedParent(GameObject& part) {
  // Only the direct parent is asked, so the tagged part must be an immediate child of the object
  // with the ObjectMove. Without either, the part does not count as resting.
  Transform* parent = part.transform().parent();
  auto* move = parent ? parent->gameObject().getComponent<ObjectMove>() : nullptr;
  return move && !move->isSelected;
}

// Deactivated, or destroyed since it was seen.
bool gone(const Ref<GameObject>& seen) { return seen.wasSet() && (!seen || !seen->activeInHierarchy()); }

bool carryingDoor() {
  Game_Handler* game = Game_Handler::sharedInstance.get();
  GameObject* carried = game ? game->selectedObject.get() : nullptr;
  auto* move = carried ? carried->getComponent<ObjectMove>() : nullptr;
  return move && move->kind() == ObjectMove::Kind::Door;
}

}  // namespace

void DoorPlacer::onContact(Collider& other) {
  GameObject& part = other.gameObject();
  if (part.compareTag("door") && restsUnderPlacedParent(part)) {
    door = &part;
    isOccupied = true;
  }
  if (part.compareTag("curtains") && restsUnderPlacedParent(part)) {
    window = &part;
    isOccupiedByWindow = true;
  }
}

void DoorPlacer::update() {
  // A slot that never saw a part is not gone, so a mark set by the scene itself stays.
  if (gone(door)) isOccupied = false;
  if (gone(window)) isOccupiedByWindow = false;
  if (outline) {
    const bool shown = !isOccupied && !isOccupiedByWindow && carryingDoor();
    // Compared first, so that setActive is called only on a change and not on every frame.
    if (outline->activeSelf() != shown) outline->setActive(shown);
  }
}

const ClassInfo& DoorPlacer::staticClass() {
  static const ClassInfo& info = ClassBuilder<DoorPlacer>("DoorPlacer")
                                     .field("isOccupied", &DoorPlacer::isOccupied)
                                     .field("isOccupiedByWindow", &DoorPlacer::isOccupiedByWindow)
                                     .field("outline", &DoorPlacer::outline)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
