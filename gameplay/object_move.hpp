#pragma once
// On every placeable object. Once picked up (isSelected), it follows the point under the
// crosshair every frame: a wall item hangs on the wall turned to face out of it, a door
// slides along the wall and snaps into a free door slot it touches, a table item sits on
// the surface it is aimed at, anything else slides over the floor at its own height. Its
// contact steps judge whether the present position is acceptable and light the
// highlight on a position that is not.
#include <string_view>

#include "platform/physics.hpp"
#include "platform/reflection.hpp"

namespace renovo::gameplay {

class ObjectMove : public Component {
  RENOVO_COMPONENT(ObjectMove)

  // How far the placing ray reaches, metres.
  static constexpr float PlaceReach = 10;
  // Objects on this layer sit on top of what they are aimed at.
  static constexpr int TableTopLayer = 16;

  enum class Kind { Door, WallItem, TableItem, FloorItem };

  bool isSelected = false;  // being placed
  bool placeObj = true;     // the present position is acceptable
  LayerMask _layerMask;     // what the placing ray may hit, and acceptable contacts
  Vec3 originalPos{0, 0, 0};
  Vec3 originalAngles{0, 0, 0};  // degrees
  Vec3 doorPlacePos{0, 0, 0};
  Vec3 doorPlaceAngles{0, 0, 0};  // degrees
  Ref<GameObject> door;  // the last door slot touched
  bool isOccup = false;  // whether that slot was occupied then

  // The place button: rest here, or fit the door into the slot it last touched.
  void StopMoving();
  // The cancel button for an owned object: back to the pose of its first frame.
  void CancelMovement();
  // The cancel button for an unpaid purchase, which is being destroyed.
  void DestroyMovement();

  Kind kind() const;

  // A door in its slot: the leaf takes the hits, not the frame, and the frame is no longer
  // something to pick up.
  static void fitDoor(GameObject& door, std::string_view operation);

  // The yaw and pitch of a wall item on a surface with this normal, and of a door; the
  // roll is always 0.
  static Vec3 wallItemAngles(const Vec3& normal);
  static Vec3 doorAngles(const Vec3& normal);
  // Nearest whole number, an exact half going to the even neighbour.
  static float roundHalfToEven(float v);

 protected:
  void start() override;
  void update() override;
  void onContact(Collider& other) override;

 private:
  void setHighlight(bool on);
  void finishMoving();

  bool reportedNoCamera_ = false;
  bool reportedNoBounds_ = false;
};

}  // namespace renovo::gameplay
