#pragma once
// Walks the player through the house on its character controller and turns the view:
// yaw on the body, pitch on the camera. Reads the named inputs every frame and nothing else.
#include "platform/camera.hpp"
#include "platform/character_controller.hpp"
#include "platform/reflection.hpp"

namespace renovo::gameplay {

class MyFirstPersonController : public Component {
  RENOVO_COMPONENT(MyFirstPersonController)

  static Ref<MyFirstPersonController> SharedInstance;

  float walkingSpeed = 7.5f;   // units per second at full stick
  float runningSpeed = 11.5f;  // the same with the run key held
  float jumpSpeed = 8.0f;      // upward speed at the start of a jump, units per second
  float gravity = 20.0f;       // units per second squared while airborne
  Ref<Camera> playerCamera;    // a child of the player
  float lookSpeed = 2.0f;      // degrees per unit of look axis, per frame
  float lookXLimit = 45.0f;    // largest pitch up or down, degrees
  float screenCenterPoint = 0; // the scene may set it; nothing reads it
  // Movement and look; not a scene field, so it always starts on.
  bool canMove = true;

  // Units per second; y carries the vertical speed from frame to frame.
  Vec3 velocity() const { return moveDirection; }
  float pitch() const { return rotationX; }

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  Ref<CharacterController> characterController;
  Vec3 moveDirection{0, 0, 0};
  float rotationX = 0;
  bool reportedNoController_ = false;
  bool reportedNoCamera_ = false;
};

}  // namespace renovo::gameplay
