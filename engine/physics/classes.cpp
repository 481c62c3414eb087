/*
 * Calls staticClass() on the collider types, the kinematic body and the character controller, so
 * that their class tables exist once it returns.
 */
#include "engine/core/builtin_classes.hpp"
#include "platform/character_controller.hpp"
#include "platform/physics.hpp"

namespace renovo::engine {

void registerPhysicsClasses() {
  Collider::staticClass();
  BoxCollider::staticClass();
  SphereCollider::staticClass();
  CapsuleCollider::staticClass();
  CompoundCollider::staticClass();
  KinematicBody::staticClass();
  CharacterController::staticClass();
}

}  // namespace renovo::engine
