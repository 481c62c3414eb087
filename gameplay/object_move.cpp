/*
 * Moves a selected object to the point under the screen's centre and settles how its placement
 * ends. update() casts the ray and poses the object by its kind(), while onContact() judges what
 * it touches and records the verdict in placeObj and, for a door, the slot, its pose and its
 * occupancy. StopMoving() acts on that record without testing again, so a door needs a contact
 * with a slot before it can be placed. Placing, cancelling and destroying share finishMoving().
 */
#include "gameplay/object_move.hpp"

#include <cmath>
#include <string>

#include "gameplay/door_placer.hpp"
#include "gameplay/game_handler.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/ui_handler.hpp"
#include "platform/camera.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/rendering.hpp"
#include "platform/scene_faults.hpp"
#include "platform/text.hpp"

namespace renovo::gameplay {

namespace {

GameObject* firstChild(const GameObject& o) {
  Transform* c = o.transform().child(0);
  return c ? &c->gameObject() : nullptr;
}

Renderer* firstChildRenderer(const GameObject& o) {
  GameObject* c = firstChild(o);
  return c ? c->getComponent<Renderer>() : nullptr;
}

void hidePlacementButtons() {
  UI_Handler* ui = UI_Handler::sharedInstance.get();
  if (!ui) return;
  if (ui->placeObjBtn) ui->placeObjBtn->setActive(false);
  if (ui->cancelPlaceObjBtn) ui->cancelPlaceObjBtn->setActive(false);
}

void clearSelection() {
  if (Game_Handler::sharedInstance) Game_Handler::sharedInstance->selectedObject = nullptr;
}

}  // namespace

float ObjectMove::roundHalfToEven(float v) {
  const float whole = std::round(v);  // halves away from zero
  // An exact half is representable in a float, so the equality test is reliable here. For 2.5,
  // halving gives 1.25, which rounds to 1 and doubles to 2; 3.5 gives 1.75, then 2, then 4.
  if (std::fabs(v - std::trunc(v)) == 0.5f) return 2.0f * std::round(v / 2.0f);
  return whole;
}

// Rounding first lets a slightly tilted wall count as straight: a normal of (0.02, 0, -0.99)
// becomes z = -1 and yields yaw 90. The z test comes before x, so (0.7, 0, 0.7), which rounds to 1
// on both, yields -90.
Vec3 ObjectMove::wallItemAngles(const Vec3& normal) {
  const float rx = roundHalfToEven(normal.x), ry = roundHalfToEven(normal.y), rz = roundHalfToEven(normal.z);
  const float yaw = rz == -1 ? 90.0f : rz == 1 ? -90.0f : rx == -1 ? 180.0f : 0.0f;
  // Pitch applies only when neither horizontal component rounds to 1 or -1, as on a ceiling, whose
  // normal (0, -1, 0) gives 90.
  const float pitch = (std::fabs(rx) == 1 || std::fabs(rz) == 1) ? 0.0f : ry == -1 ? 90.0f : ry == 1 ? -90.0f : 0.0f;
  return {pitch, yaw, 0};
}

// For the four axis-aligned walls the yaw is a quarter turn more than wallItemAngles() gives: a
// normal of +z yields 0 here and -90 there, and -x yields -90 here, the same as 270, against 180
// there.
Vec3 ObjectMove::doorAngles(const Vec3& n) {
  const float yaw = n.z == -1 ? 180.0f : n.z == 1 ? 0.0f : n.x == -1 ? -90.0f : n.x == 1 ? 90.0f : 0.0f;
  const float pitch = (std::fabs(n.x) == 1 || std::fabs(n.z) == 1) ? 0.0f
                      : n.y == -1                                  ? 90.0f
                      : n.y == 1                                   ? -90.0f
                                                                   : 0.0f;
  return {pitch, yaw, 0};
}

// Worked out afresh on each call. The wall flag outranks the layer, and a door is known by the tag
// of its first child, so it still counts as a door after fitDoor() has changed the frame's own tag
// and layer.
ObjectMove::Kind ObjectMove::kind() const {
  const auto* item = getComponent<Interactable_Item>();
  if (item && item->isWallItem) {
    GameObject* leaf = firstChild(gameObject());
    return leaf && leaf->compareTag("door") ? Kind::Door : Kind::WallItem;
  }
  return gameObject().layer() == TableTopLayer ? Kind::TableItem : Kind::FloorItem;
}

// The changes to the frame stand even when no leaf collider is found; that case is only reported.
void ObjectMove::fitDoor(GameObject& door, std::string_view operation) {
  door.setTag("Untagged");
  door.setLayer(0);
  if (auto* own = door.getComponent<Collider>()) own->setEnabled(false);
  GameObject* leaf = firstChild(door);
  if (auto* leafCollider = leaf ? leaf->getComponent<Collider>() : nullptr) leafCollider->setEnabled(true);
  else reportMissing(operation, door.name() + " has no leaf with a collider");
}

void ObjectMove::start() {
  // Taken once, before any move, as the pose CancelMovement() returns to.
  originalPos = transform().position();
  originalAngles = transform().eulerAngles();
}

void ObjectMove::update() {
  if (!isSelected) return;
  log("isselected");
  Camera* camera = Camera::main();
  if (!camera) {
    reportMissingOnce(reportedNoCamera_, "ObjectMove.update", "there is no camera to aim from");
    return;
  }
  const Ray ray = camera->viewportPointToRay(Vec2(0.5f, 0.5f));
  // On a miss the object stays where it is and the last contact's verdict stands.
  RaycastHit hit;
  // Trigger volumes are passed through: the moving object is one, and so is a door slot.
  if (!Physics::raycast(ray, PlaceReach, _layerMask, false, hit)) {
    log("I'm looking at nothing!");
    return;
  }
  log("I'm looking at " + hit.object()->name());
  Transform& t = transform();
  const float y0 = t.eulerAngles().y;
  const Vec3 p = hit.point, n = hit.normal;
  const Kind k = kind();

  // Only these two kinds need the shape's size; doors and floor items follow the aim without a
  // renderer.
  if (k == Kind::WallItem || k == Kind::TableItem) {
    Renderer* shape = firstChildRenderer(gameObject());
    if (!shape) {
      reportMissingOnce(reportedNoBounds_, "ObjectMove.update",
                        gameObject().name() + " has no first child with a renderer");
      return;
    }
    const Vec3 size = shape->bounds().size();
    if (k == Kind::WallItem) {
      // Width and depth are halved to serve as offsets from the centre; the full height is only
      // logged.
      const float w = size.x / 2, h = size.y, d = size.z / 2;
      log("width: " + toText(w) + ", height: " + toText(h) + ", depth: " + toText(d));
      t.setPosition(y0 == 90 || y0 == -90 ? Vec3(p.x, p.y, p.z - d) : Vec3(p.x - w, p.y, p.z));
      t.setEulerAngles(wallItemAngles(n));
    } else {
      log("its a TableItems");
      // Raised by half the height, so an object with its pivot at mid-height rests on the surface:
      // a hit at 0.8 and a height of 0.6 give y = 1.1.
      t.setPosition(Vec3(p.x, p.y + size.y / 2, p.z));
    }
  } else if (k == Kind::Door) {
    // Only x and z follow the aim, so aiming up or down the wall does not lift the door.
    t.setPosition(Vec3(p.x, t.position().y, p.z));
    t.setEulerAngles(doorAngles(n));
  } else {
    t.setPosition(Vec3(p.x, t.position().y, p.z));
  }
  if (k == Kind::WallItem || k == Kind::Door)
    log("normal.x: " + toText(n.x) + ",,normal.y: " + toText(n.y) + ",,normal.z: " + toText(n.z));
}

// Each contact overwrites the verdict, so with several at once the last one handled decides.
void ObjectMove::onContact(Collider& other) {
  if (!isSelected) return;
  GameObject& self = gameObject();
  GameObject& touched = other.gameObject();
  log("triggerSTAY in tag " + touched.tag() + "in name " + touched.name());
  if (!getComponent<Interactable_Item>()) return;
  log("other.gameObject: " + touched.name());
  log("other.gameObject.layer: " + std::to_string(touched.layer()));
  log("_layerMask: " + std::to_string(_layerMask.value));
  // The ray's own mask doubles as the list of acceptable contacts: touching an object on a layer
  // outside it refuses the position.
  if (!_layerMask.contains(touched.layer())) {
    log(self.name() + " is not in correct layer");
    setHighlight(true);
    placeObj = false;
    return;
  }
  log(self.name() + "1 is in correct layer");
  if (self.transform().childCount() > 0) log(self.name() + "child count >0");
  if (kind() != Kind::Door) {
    placeObj = true;
    setHighlight(false);
    return;
  }
  // A door is stricter than the other kinds: even a contact on an allowed layer refuses it unless
  // it is a door slot.
  if (!touched.compareTag("doorPlace")) {
    placeObj = false;
    setHighlight(true);
    return;
  }
  log("door: " + self.name() + ", trigger to " + touched.name());
  // Stored before the slot is checked, so that door and isOccup describe the same slot when
  // StopMoving() reads them.
  door = &touched;
  log("door is: " + touched.name());
  auto* slot = touched.getComponent<DoorPlacer>();
  if (!slot) {
    // Without its component the slot cannot say whether it is free: it is not used.
    reportMissing("ObjectMove.onContact", touched.name() + " has no DoorPlacer");
    isOccup = true;
    return;
  }
  isOccup = slot->isOccupied;
  log("isOccup: " + toText(isOccup));
  // placeObj and the highlight keep their earlier values here; StopMoving() tests isOccup itself
  // for this case.
  if (isOccup) return;
  doorPlacePos = touched.transform().position();
  doorPlaceAngles = touched.transform().eulerAngles();
  log("doorPlaceAngles: " + toText(doorPlaceAngles.x) + ", " + toText(doorPlaceAngles.y) + ", " +
      toText(doorPlaceAngles.z));
  // Snaps the door into the slot. update() sets it back to the aimed point each time its ray hits,
  // so the snap has to be renewed by further contacts.
  self.transform().setPosition(doorPlacePos);
  self.transform().setEulerAngles(doorPlaceAngles);
  placeObj = true;
  setHighlight(false);
}

void ObjectMove::StopMoving() {
  // A refused position ends nothing: the object stays selected and the buttons stay up.
  if (!placeObj) return;
  log("stop moving obj");
  GameObject& self = gameObject();
  if (kind() == Kind::Door) {
    log("in door tag");
    log("isOccup: " + toText(isOccup));
    // placeObj starts out true, so a door that has touched no slot yet gets this far and is
    // stopped by the null test.
    if (isOccup || !door) return;
    auto* slot = door->getComponent<DoorPlacer>();
    if (!slot) {
      reportMissing("ObjectMove.StopMoving", door->name() + " has no DoorPlacer");
      return;
    }
    log("isOccupied: " + toText(slot->isOccupied));
    fitDoor(self, "ObjectMove.StopMoving");
    // The stored slot pose is applied again because update() may have slid the door away since the
    // last contact.
    self.transform().setPosition(doorPlacePos);
    self.transform().setEulerAngles(doorPlaceAngles);
  }
  // Reached only once the placement has succeeded, so a door turned back above costs nothing.
  if (UI_Handler::sharedInstance) UI_Handler::sharedInstance->DeductCoins();
  finishMoving();
  clearSelection();
}

void ObjectMove::CancelMovement() {
  setHighlight(false);
  finishMoving();
  clearSelection();
  transform().setPosition(originalPos);
  transform().setEulerAngles(originalAngles);
}

// Leaves the pose and the shared selection as they are.
void ObjectMove::DestroyMovement() { finishMoving(); }

void ObjectMove::finishMoving() {
  isSelected = false;
  // Rays pass through triggers, so the object can be hit by placing rays again only once its
  // collider is solid.
  if (auto* own = getComponent<Collider>()) own->setTrigger(false);
  hidePlacementButtons();
}

void ObjectMove::setHighlight(bool on) {
  auto* highlight = getComponent<Highlight>();
  if (!highlight) {
    // Every placeable object can show a refused position, whether its template gave it
    // a look or not.
    if (!on) return;
    // Added at the first refusal; later calls find it and only switch it.
    highlight = gameObject().addComponent<Highlight>();
  }
  highlight->setOn(on);
}

const ClassInfo& ObjectMove::staticClass() {
  static const ClassInfo& info = ClassBuilder<ObjectMove>("ObjectMove")
                                     .field("isSelected", &ObjectMove::isSelected)
                                     .field("placeObj", &ObjectMove::placeObj)
                                     .field("_layerMask", &ObjectMove::_layerMask)
                                     .field("originalPos", &ObjectMove::originalPos)
                                     .field("originalAngles", &ObjectMove::originalAngles)
                                     .field("doorPlacePos", &ObjectMove::doorPlacePos)
                                     .field("doorPlaceAngles", &ObjectMove::doorPlaceAngles)
                                     .field("door", &ObjectMove::door)
                                     .field("isOccup", &ObjectMove::isOccup)
                                     .op("StopMoving", &ObjectMove::StopMoving)
                                     .op("CancelMovement", &ObjectMove::CancelMovement)
                                     .op("DestroyMovement", &ObjectMove::DestroyMovement)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
