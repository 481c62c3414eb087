// The game-facing statics of platform/physics.hpp.
#include <cmath>

#include "engine/physics/physics_world.hpp"
#include "platform/log.hpp"
#include "platform/text.hpp"
#include "platform/transform.hpp"

namespace renovo {

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One log line for a ray that cannot be cast; true when it can.
bool usableRay(const char* what, const Vec3& origin, const Vec3& direction, float maxDistance) {
  if (!finite(origin) || !finite(direction)) {
    log(std::string(what) + ": origin " + toText(origin) + " and direction " + toText(direction) + " must be numbers");
    return false;
  }
  // normalize() would divide by this length, so a direction of almost no length is refused here.
  if (glm::length(direction) < 1e-12f) {
    log(std::string(what) + ": the direction is zero");
    return false;
  }
  // NaN needs its own test, as NaN < 0 is false. Infinity passes, and the physics world cuts it to
  // its longest ray.
  if (std::isnan(maxDistance) || maxDistance < 0) {
    log(std::string(what) + ": the length must be at least 0, not " + toText(maxDistance));
    return false;
  }
  // A length of 0 is allowed but can hit nothing, so it gives false without a log line.
  return maxDistance > 0;
}

}  // namespace

GameObject* RaycastHit::object() const { return collider ? &collider->gameObject() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, bool hitTriggers,
                      RaycastHit& hit) {
  auto* physics = engine::PhysicsWorld::of(engine::World::current());
  // On false the hit is left as the caller had it.
  if (!physics || !usableRay("Physics.raycast", origin, direction, maxDistance)) return false;
  return physics->raycast(origin, direction, maxDistance, mask, hitTriggers, hit);
}

bool Physics::raycast(const Ray& ray, float maxDistance, LayerMask mask, bool hitTriggers, RaycastHit& hit) {
  return raycast(ray.origin, ray.direction, maxDistance, mask, hitTriggers, hit);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, bool hitTriggers) {
  auto* physics = engine::PhysicsWorld::of(engine::World::current());
  if (!physics || !usableRay("Physics.raycastAll", origin, direction, maxDistance)) return {};
  // Nearest first, with one hit per collider: a ray through several boxes of one compound reports
  // the nearest of them.
  return physics->raycastAll(origin, direction, maxDistance, mask, hitTriggers);
}

float Physics::fixedStep() {
  auto* physics = engine::PhysicsWorld::of(engine::World::current());
  // Without a physics world this is the step that a new one starts with.
  return physics ? static_cast<float>(physics->fixedStep()) : 1.0f / 50.0f;
}

void Physics::setFixedStep(float seconds) {
  if (auto* physics = engine::PhysicsWorld::of(engine::World::current())) physics->setFixedStep(seconds);
}

Ray viewportRay(const Transform& camera, float fieldOfViewDegrees, float aspect, Vec2 viewportPoint) {
  const Quat r = camera.rotation();
  const float tanHalf = std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
  // Maps 0..1 to -1..1 across the view, so (0.5, 0.5) looks straight ahead. The field of view is
  // vertical, and aspect widens only x: with 90 degrees, aspect 2 and point (1, 0.5), tanHalf is
  // 1, x is 2 and y is 0.
  const float x = (2 * viewportPoint.x - 1) * tanHalf * aspect;
  const float y = (2 * viewportPoint.y - 1) * tanHalf;
  return {camera.position(), glm::normalize(forwardOf(r) + rightOf(r) * x + upOf(r) * y)};
}

}  // namespace renovo
