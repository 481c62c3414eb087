/*
 * Turns the named input axes into a velocity once a frame, moves the character controller by it,
 * then turns the body and tilts the camera. The horizontal part of moveDirection is rebuilt from
 * input each time, while its y is carried over, which is how jumps and falls last longer than a
 * frame. start() has to find the controller before update() can move or turn anything.
 */
#include "gameplay/my_first_person_controller.hpp"

#include <algorithm>
#include <string>

#include "platform/input.hpp"
#include "platform/scene_faults.hpp"
#include "platform/time.hpp"

namespace renovo::gameplay {

namespace {
// Made once, so that a frame's reads allocate nothing.
const std::string Vertical = "Vertical";
const std::string Horizontal = "Horizontal";
const std::string Jump = "Jump";
const std::string MouseX = "Mouse X";
const std::string MouseY = "Mouse Y";
}  // namespace

Ref<MyFirstPersonController> MyFirstPersonController::SharedInstance;

// A later instance that wakes replaces the earlier one as the shared reference.
void MyFirstPersonController::awake() { SharedInstance = this; }

void MyFirstPersonController::start() { characterController = getComponent<CharacterController>(); }

void MyFirstPersonController::update() {
  if (!characterController) {
    reportMissingOnce(reportedNoController_, "MyFirstPersonController.update",
                      gameObject().name() + " has no CharacterController");
    return;
  }
  Transform& body = transform();
  const Vec3 forward = body.forward();
  const Vec3 right = body.right();

  const float speed = Input::getKey(LeftShift) ? runningSpeed : walkingSpeed;
  // With canMove off the input counts as zero instead of ending the frame here, so a player
  // stopped in mid-air still falls.
  const float forwardSpeed = canMove ? speed * Input::getAxis(Vertical) : 0.0f;
  const float sideSpeed = canMove ? speed * Input::getAxis(Horizontal) : 0.0f;
  // Saved first, because the next assignment overwrites y along with x and z.
  const float verticalSpeed = moveDirection.y;
  moveDirection = forward * forwardSpeed + right * sideSpeed;

  // Ground as the previous frame's move left it.
  const bool grounded = characterController->isGrounded();
  // A jump replaces the stored vertical speed instead of adding to it, so its height does not
  // depend on an earlier fall.
  moveDirection.y = Input::getButton(Jump) && canMove && grounded ? jumpSpeed : verticalSpeed;
  // Never reset on landing: a walk off an edge falls on from the stored speed.
  // Positions are float; the frame time becomes one only here.
  const auto dt = static_cast<float>(Time::deltaTime());
  // Gravity changes the speed and the move below scales that by time again. At gravity 20 and a
  // frame of 0.02 s, y drops by 0.4 per airborne frame; a jump at 8 peaks after about 0.4 s, some
  // 1.6 units up.
  if (!grounded) moveDirection.y -= gravity * dt;
  characterController->move(moveDirection * dt);

  if (!canMove) return;
  if (!playerCamera) {
    reportMissingOnce(reportedNoCamera_, "MyFirstPersonController.update", "playerCamera is not set");
    return;
  }
  // The look axes are this frame's deltas, so the turn is not scaled by time.
  rotationX = std::clamp(rotationX - Input::getAxis(MouseY) * lookSpeed, -lookXLimit, lookXLimit);
  // Pitch is written whole from the clamped total, so the limit holds: 44 plus a change of 2 gives
  // 45, not 46. It stays off the body, whose forward direction steers the walk.
  playerCamera->transform().setLocalEulerAngles(Vec3(rotationX, 0, 0));
  // Yaw is added to the body's present turn and has no limit.
  body.rotate(Vec3(0, Input::getAxis(MouseX) * lookSpeed, 0));
}

const ClassInfo& MyFirstPersonController::staticClass() {
  static const ClassInfo& info = ClassBuilder<MyFirstPersonController>("MyFirstPersonController")
                                     .field("walkingSpeed", &MyFirstPersonController::walkingSpeed)
                                     .field("runningSpeed", &MyFirstPersonController::runningSpeed)
                                     .field("jumpSpeed", &MyFirstPersonController::jumpSpeed)
                                     .field("gravity", &MyFirstPersonController::gravity)
                                     .field("playerCamera", &MyFirstPersonController::playerCamera)
                                     .field("lookSpeed", &MyFirstPersonController::lookSpeed)
                                     .field("lookXLimit", &MyFirstPersonController::lookXLimit)
                                     .field("moveDirection", &MyFirstPersonController::moveDirection)
                                     .field("rotationX", &MyFirstPersonController::rotationX)
                                     .field("screenCenterPoint", &MyFirstPersonController::screenCenterPoint)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
