#pragma once
// An upright capsule that game code moves with collision: it slides along walls, climbs
// steps up to stepOffset and knows whether its last move ended on ground.
#include "platform/physics.hpp"

namespace renovo {

// What the last move touched, as bits.
enum CollisionFlags : unsigned {
  CollisionNone = 0,
  CollisionSides = 1,
  CollisionAbove = 2,
  CollisionBelow = 4,
};

// The capsule is also a collider on its object's layer (it counts as a body for contact
// steps), so rays aimed from inside it should leave that layer out of their mask.
class CharacterController final : public Collider {
  RENOVO_COMPONENT(CharacterController)
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }  // caps included
  void setHeight(float h);
  // The highest ledge it walks up.
  float stepOffset() const { return stepOffset_; }
  void setStepOffset(float h);
  // Degrees from up that still count as ground.
  float slopeLimit() const { return slopeLimit_; }
  void setSlopeLimit(float degrees);
  // The gap it keeps to what it touches.
  float skinWidth() const { return skinWidth_; }
  void setSkinWidth(float w);

  // Moves by the displacement, stopping at and sliding along solid colliders (trigger
  // volumes and its own object's colliders are passed through).
  CollisionFlags move(const Vec3& displacement);
  bool isGrounded() const { return grounded_; }
  CollisionFlags collisionFlags() const { return flags_; }
  // The displacement the last move achieved, per second of the frame it ran in.
  Vec3 velocity() const { return velocity_; }
  Bounds bounds() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45;
  float skinWidth_ = 0.02f;
  bool grounded_ = false;
  CollisionFlags flags_ = CollisionNone;
  Vec3 velocity_{0, 0, 0};
};

}  // namespace renovo
