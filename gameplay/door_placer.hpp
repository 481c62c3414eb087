#pragma once
// On each door slot, a trigger volume tagged "doorPlace" in a wall. It counts a resting
// door whose leaf stays in it, or a placed window whose curtains do, as occupying it, and
// frees itself on the frame after that leaf or those curtains are deactivated. While a door
// is carried, a free slot shows its outline, so that the player can find it.
#include "platform/physics.hpp"
#include "platform/reflection.hpp"

namespace renovo::gameplay {

class DoorPlacer : public Component {
  RENOVO_COMPONENT(DoorPlacer)

  bool isOccupied = false;          // a fitted door stands in the slot
  bool isOccupiedByWindow = false;  // a placed window stands in the slot
  Ref<GameObject> outline;          // shown while a door is carried and the slot is free

  GameObject* seenDoor() const { return door.get(); }
  GameObject* seenWindow() const { return window.get(); }

 protected:
  void update() override;
  void onContact(Collider& other) override;

 private:
  Ref<GameObject> door;    // the leaf seen in the slot
  Ref<GameObject> window;  // the curtains seen in the slot
};

}  // namespace renovo::gameplay
