// Collide and slide in three passes: up by the step offset, across with sliding along what
// it meets, then down again, which is also where ground is found.
#include "platform/character_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.hpp"
#include "engine/physics/shape_geometry.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/text.hpp"
#include "platform/time.hpp"

namespace renovo {

namespace {

constexpr int kSlideIterations = 4;

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Mover {
  engine::PhysicsWorld& physics;
  const GameObject* self;
  float radius, height, skin;
  float minUp;      // the least normal.y that counts as ground
  float edgeLimit;  // the highest edge it may stand on

  struct Outcome {
    Vec3 position;
    unsigned flags = CollisionNone;
    bool grounded = false;
    bool steep = false;  // it came down on something it cannot stand on
  };

  bool sweep(const Vec3& from, const Vec3& delta, engine::PhysicsWorld::SweepHit& hit) {
    return physics.sweepCapsule(radius, height, from, delta, self, hit);
  }

  // The rounded bottom resting on the edge of a step meets a slanted normal; what counts
  // is the surface just beyond the edge, if the edge is low enough to have been stepped on.
  bool standsOnEdge(const engine::PhysicsWorld::SweepHit& hit) {
    Vec3 away(hit.normal.x, 0, hit.normal.z);
    if (glm::length(away) < 1e-6f || hit.point.y > edgeLimit) return false;
    away = glm::normalize(away);
    const Vec3 origin = hit.point - away * 0.01f + Vec3(0, 0.05f, 0);
    RaycastHit below;
    return physics.raycast(origin, Vec3(0, -1, 0), 0.1f, LayerMask{}, false, below, self) && below.normal.y >= minUp;
  }
  bool isGround(const engine::PhysicsWorld::SweepHit& hit) { return hit.normal.y >= minUp || standsOnEdge(hit); }

  // Moves as far as it can, sliding along each surface met. Across the floor the surfaces'
  // normals are taken level, so a wall or a ledge never lifts the capsule.
  Vec3 slide(Vec3 pos, Vec3 delta, bool level, unsigned& flags) {
    const Vec3 wanted = delta;
    for (int i = 0; i < kSlideIterations; ++i) {
      const float len = glm::length(delta);
      if (len < 1e-6f) break;
      engine::PhysicsWorld::SweepHit hit;
      if (!sweep(pos, delta, hit)) {
        pos += delta;
        break;
      }
      flags |= level ? CollisionSides : (hit.normal.y > 0 ? CollisionBelow : CollisionAbove);
      const Vec3 dir = delta / len;
      pos += dir * hit.distance + hit.normal * skin;
      Vec3 rest = dir * (len - hit.distance);
      Vec3 n = hit.normal;
      if (level) {
        n.y = 0;
        if (glm::length(n) < 1e-6f) break;
        n = glm::normalize(n);
      }
      rest -= n * glm::dot(rest, n);
      if (glm::dot(rest, wanted) <= 0) break;  // sliding would turn it back
      delta = rest;
    }
    return pos;
  }

  // Comes down by `drop`, looking a little further for ground.
  void land(Outcome& o, float drop) {
    engine::PhysicsWorld::SweepHit hit;
    if (!sweep(o.position, Vec3(0, -(drop + 2 * skin), 0), hit)) {
      o.position.y -= drop;
      return;
    }
    const float travel = std::max(0.0f, hit.distance - skin);
    o.position.y -= travel;
    if (isGround(hit)) {
      o.grounded = true;
      o.flags |= CollisionBelow;
      return;
    }
    o.steep = true;
    o.flags |= CollisionSides;
    if (drop > travel) {
      // What is left of the fall slides down along the slope, maybe onto ground.
      Vec3 rest(0, -(drop - travel), 0);
      rest -= hit.normal * glm::dot(rest, hit.normal);
      o.position = slide(o.position, rest, false, o.flags);
      engine::PhysicsWorld::SweepHit below;
      if (sweep(o.position, Vec3(0, -2 * skin, 0), below) && isGround(below)) {
        o.position.y -= std::max(0.0f, below.distance - skin);
        o.grounded = true;
        o.flags |= CollisionBelow;
      }
    }
  }

  // Up by the lift and any upward motion, across, then down again.
  Outcome pass(const Vec3& start, const Vec3& across, float up, float down, float lift) {
    Outcome o{start};
    float climbed = 0;
    if (lift + up > 0) {
      engine::PhysicsWorld::SweepHit hit;
      if (sweep(start, Vec3(0, lift + up, 0), hit)) {
        climbed = std::max(0.0f, hit.distance - skin);
        if (climbed < up) o.flags |= CollisionAbove;
      } else {
        climbed = lift + up;
      }
      o.position.y += climbed;
    }
    o.position = slide(o.position, across, true, o.flags);
    land(o, std::max(0.0f, climbed - up) + down);
    return o;
  }
};

}  // namespace

CollisionFlags CharacterController::move(const Vec3& displacement) {
  if (!isActiveAndEnabled()) {
    log(describe() + ": move called while it is disabled or its object is inactive");
    return CollisionNone;
  }
  if (!finite(displacement)) {
    log(describe() + ": move by " + toText(displacement) + " ignored");
    return CollisionNone;
  }
  auto* physics = engine::PhysicsWorld::of(engine::World::current());
  if (!physics) return CollisionNone;

  const engine::ShapeGeometry g = engine::geometryOf(*this);
  const Vec3 start = engine::poseOf(*this).position;
  const float skin = std::max(skinWidth_, 1e-4f);
  const float minUp = std::cos(glm::radians(std::clamp(slopeLimit_, 0.0f, 90.0f))) - 1e-5f;
  const float foot = start.y - g.height / 2;
  Mover m{*physics, &gameObject(), g.radius, g.height, skin, minUp, foot + stepOffset_ + skin + 1e-3f};
  const Vec3 across(displacement.x, 0, displacement.z);
  const float up = std::max(displacement.y, 0.0f);
  const float down = std::max(-displacement.y, 0.0f);

  // Steps are climbed from ground while walking; a step that leads onto something it cannot
  // stand on is not taken.
  const bool stepping = grounded_ && stepOffset_ > 0 && glm::length(across) > 1e-6f;
  Mover::Outcome o = m.pass(start, across, up, down, stepping ? stepOffset_ : 0);
  if (stepping && o.steep) o = m.pass(start, across, up, down, 0);

  grounded_ = o.grounded;
  const Vec3 moved = o.position - start;
  transform().setPosition(transform().position() + moved);
  const float dt = Time::deltaTime();
  velocity_ = dt > 0 ? moved / dt : Vec3(0);
  flags_ = static_cast<CollisionFlags>(o.flags);
  return flags_;
}

Bounds CharacterController::bounds() const { return engine::boundsOf(engine::geometryOf(*this), engine::poseOf(*this)); }

namespace {
bool acceptNonNegative(const CharacterController& c, const char* what, float& v) {
  if (!std::isfinite(v) || v < 0) {
    log(c.describe() + ": " + what + " must be a number of at least 0, not " +
        toText(v));
    return false;
  }
  return true;
}
}  // namespace

void CharacterController::setRadius(float r) {
  if (!acceptNonNegative(*this, "radius", r)) return;
  radius_ = r;
  shapeChanged();
}
void CharacterController::setHeight(float h) {
  if (!acceptNonNegative(*this, "height", h)) return;
  height_ = h;
  shapeChanged();
}
void CharacterController::setStepOffset(float h) {
  if (acceptNonNegative(*this, "stepOffset", h)) stepOffset_ = h;
}
void CharacterController::setSlopeLimit(float degrees) {
  if (acceptNonNegative(*this, "slopeLimit", degrees)) slopeLimit_ = std::min(degrees, 90.0f);
}
void CharacterController::setSkinWidth(float w) {
  if (acceptNonNegative(*this, "skinWidth", w)) skinWidth_ = w;
}

const ClassInfo& CharacterController::staticClass() {
  using CC = CharacterController;
  static const ClassInfo& info =
      ClassBuilder<CC>("CharacterController")
          .inherit<Collider>()
          .property<float>("radius", [](const CC& c) { return c.radius(); }, [](CC& c, float v) { c.setRadius(v); })
          .property<float>("height", [](const CC& c) { return c.height(); }, [](CC& c, float v) { c.setHeight(v); })
          .property<float>("stepOffset", [](const CC& c) { return c.stepOffset(); },
                           [](CC& c, float v) { c.setStepOffset(v); })
          .property<float>("slopeLimit", [](const CC& c) { return c.slopeLimit(); },
                           [](CC& c, float v) { c.setSlopeLimit(v); })
          .property<float>("skinWidth", [](const CC& c) { return c.skinWidth(); },
                           [](CC& c, float v) { c.setSkinWidth(v); })
          .build();
  return info;
}

}  // namespace renovo
