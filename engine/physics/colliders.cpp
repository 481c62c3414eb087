// The colliders' own state, their field tables and their way in and out of the physics world.
#include <cmath>

#include "engine/physics/physics_entry.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/shape_geometry.hpp"
#include "platform/character_controller.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/text.hpp"

namespace renovo {

using engine::PhysicsAccess;

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A size must be a finite number; a negative one is taken as its magnitude.
bool acceptSize(const Component& c, const char* what, float& v) {
  // This test has to come first: NaN < 0 is false, so a NaN would otherwise pass as a good size.
  if (!std::isfinite(v)) {
    log(c.describe() + ": " + what + " must be a number, not " + toText(v));
    return false;
  }
  if (v < 0) {
    log(c.describe() + ": " + what + " " + toText(v) + " is negative; using " + toText(-v));
    // Rewritten in the caller's variable, which is why the setters pass a copy of their own.
    v = -v;
  }
  return true;
}

// One bad component refuses all three, while signs are mended per component: (-1, 2, -3) comes
// back as (1, 2, 3).
bool acceptSize(const Component& c, const char* what, Vec3& v) {
  if (!finite(v)) {
    log(c.describe() + ": " + what + " must be three numbers, not " + toText(v));
    return false;
  }
  if (v.x < 0 || v.y < 0 || v.z < 0) {
    const Vec3 a = glm::abs(v);
    log(c.describe() + ": " + what + " " + toText(v) + " is negative; using " + toText(a));
    v = a;
  }
  return true;
}

}  // namespace

// ---- Collider ----

Collider::~Collider() {
  // A collider freed without its destroy step (a world torn down around it) still leaves.
  if (entry_) entry_->owner->remove(*this);
}

void Collider::setCenter(const Vec3& c) {
  if (!finite(c)) {
    log(describe() + ": center must be three numbers, not " + toText(c));
    return;
  }
  center_ = c;
  shapeChanged();
}

void Collider::setTrigger(bool on) {
  if (on == isTrigger_) return;
  isTrigger_ = on;
  // The physics world asks for contacts from its triggers.
  if (entry_) entry_->owner->triggerChanged();
}

// Only marks the entry dirty; the Bullet shape is rebuilt at the next sync, so several setters in
// a row cost one rebuild. Without an entry nothing is lost, because add() marks new entries dirty.
void Collider::shapeChanged() {
  if (entry_) entry_->owner->shapeChanged(*this);
}

GameObject* Collider::attachedBody() const {
  // Starts at the collider's own object and climbs, so the nearest active body wins. A disabled
  // body is passed over, and one further up can still claim the collider.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components()) {
      if (!comp->alive() || !comp->isActiveAndEnabled()) continue;
      if (dynamic_cast<const KinematicBody*>(comp.get()) || dynamic_cast<const CharacterController*>(comp.get()))
        return &t->gameObject();
    }
  return nullptr;
}

void Collider::onEnable() {
  if (auto* physics = engine::PhysicsWorld::of(engine::World::current())) physics->add(*this);
}

void Collider::onDisable() {
  // Leaves through the world that registered it. remove() nulls entry_, so a later destroy step or
  // the destructor finds nothing left to do.
  if (entry_) entry_->owner->remove(*this);
}

void Collider::onDestroy() {
  if (entry_) entry_->owner->remove(*this);
}

const ClassInfo& Collider::staticClass() {
  // Built once, on the first call. Writes by field name run through the setters, so they get the
  // same checks and reach the physics world in the same way.
  static const ClassInfo& info =
      ClassBuilder<Collider>("Collider")
          .property<bool>("enabled", [](const Collider& c) { return c.enabled(); },
                          [](Collider& c, bool on) { c.setEnabled(on); })
          .property<bool>("isTrigger", [](const Collider& c) { return c.isTrigger(); },
                          [](Collider& c, bool on) { c.setTrigger(on); })
          .property<Vec3>("center", [](const Collider& c) { return c.center(); },
                          [](Collider& c, Vec3 v) { c.setCenter(v); })
          .build();
  return info;
}

// ---- BoxCollider ----

void BoxCollider::setSize(const Vec3& s) {
  // A copy, since acceptSize may flip signs: (2, -1, 3) is stored as (2, 1, 3).
  Vec3 v = s;
  if (!acceptSize(*this, "size", v)) return;
  size_ = v;
  shapeChanged();
}

// Worked out from the present fields and pose rather than from the Bullet object, so it does not
// wait for the next sync.
Bounds BoxCollider::bounds() const { return engine::boundsOf(engine::geometryOf(*this), engine::poseOf(*this)); }

const ClassInfo& BoxCollider::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<BoxCollider>("BoxCollider")
          .inherit<Collider>()
          .property<Vec3>("size", [](const BoxCollider& c) { return c.size(); },
                          [](BoxCollider& c, Vec3 v) { c.setSize(v); })
          .build();
  return info;
}

// ---- SphereCollider ----

void SphereCollider::setRadius(float r) {
  if (!acceptSize(*this, "radius", r)) return;
  radius_ = r;
  shapeChanged();
}

Bounds SphereCollider::bounds() const { return engine::boundsOf(engine::geometryOf(*this), engine::poseOf(*this)); }

const ClassInfo& SphereCollider::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<SphereCollider>("SphereCollider")
          .inherit<Collider>()
          .property<float>("radius", [](const SphereCollider& c) { return c.radius(); },
                           [](SphereCollider& c, float v) { c.setRadius(v); })
          .build();
  return info;
}

// ---- CapsuleCollider ----

void CapsuleCollider::setRadius(float r) {
  if (!acceptSize(*this, "radius", r)) return;
  radius_ = r;
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  if (!acceptSize(*this, "height", h)) return;
  // The height takes in both round ends: makeConvex gives Bullet a cylinder of height - 2 *
  // radius, so 2 with radius 0.5 leaves 1. Below twice the radius the cylinder is 0 long and the
  // shape is a sphere.
  height_ = h;
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  // Refused rather than clamped, because makeConvex would take any value but 0 and 2 for the y
  // axis.
  if (axis < 0 || axis > 2) {
    log(describe() + ": direction must be 0 (x), 1 (y) or 2 (z), not " + toText(axis));
    return;
  }
  direction_ = axis;
  shapeChanged();
}

Bounds CapsuleCollider::bounds() const { return engine::boundsOf(engine::geometryOf(*this), engine::poseOf(*this)); }

const ClassInfo& CapsuleCollider::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<CapsuleCollider>("CapsuleCollider")
          .inherit<Collider>()
          .property<float>("radius", [](const CapsuleCollider& c) { return c.radius(); },
                           [](CapsuleCollider& c, float v) { c.setRadius(v); })
          .property<float>("height", [](const CapsuleCollider& c) { return c.height(); },
                           [](CapsuleCollider& c, float v) { c.setHeight(v); })
          .property<int>("direction", [](const CapsuleCollider& c) { return c.direction(); },
                         [](CapsuleCollider& c, int v) { c.setDirection(v); })
          .build();
  return info;
}

// ---- CompoundCollider ----

void CompoundCollider::setCenters(std::vector<Vec3> c) {
  for (const Vec3& v : c)
    if (!finite(v)) {
      log(describe() + ": centers must be numbers, not " + toText(v));
      return;
    }
  centers_ = std::move(c);
  shapeChanged();
}

void CompoundCollider::setSizes(std::vector<Vec3> s) {
  // By reference, so that flipped signs land in the list to be stored. If a later size is refused,
  // the whole local list is dropped and sizes_ stays as it was.
  for (Vec3& v : s)
    if (!acceptSize(*this, "size", v)) return;
  sizes_ = std::move(s);
  shapeChanged();
}

std::vector<CompoundCollider::Box> CompoundCollider::boxes() const {
  // The two lists are set separately and may differ in length; the shorter one decides. Three
  // centers with two sizes give two boxes.
  const std::size_t n = std::min(centers_.size(), sizes_.size());
  std::vector<Box> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = {centers_[i], sizes_[i]};
  return out;
}

void CompoundCollider::setBoxes(const std::vector<Box>& boxes) {
  std::vector<Vec3> c, s;
  for (const Box& b : boxes) {
    c.push_back(b.center);
    s.push_back(b.size);
  }
  // Between these calls the lists may disagree in length. That goes unnoticed, as both only mark
  // the entry dirty and the shape is built at a later sync.
  setCenters(std::move(c));
  setSizes(std::move(s));
}

void CompoundCollider::addBox(const Vec3& center, const Vec3& size) {
  // Starting from whole pairs keeps the new center and size at the same index; an unpaired center
  // or size is dropped here.
  auto all = boxes();
  all.push_back({center, size});
  setBoxes(all);
}

Bounds CompoundCollider::bounds() const { return engine::boundsOf(engine::geometryOf(*this), engine::poseOf(*this)); }

const ClassInfo& CompoundCollider::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<CompoundCollider>("CompoundCollider")
          .inherit<Collider>()
          .property<std::vector<Vec3>>("centers", [](const CompoundCollider& c) { return c.centers(); },
                                       [](CompoundCollider& c, std::vector<Vec3> v) { c.setCenters(std::move(v)); })
          .property<std::vector<Vec3>>("sizes", [](const CompoundCollider& c) { return c.sizes(); },
                                       [](CompoundCollider& c, std::vector<Vec3> v) { c.setSizes(std::move(v)); })
          .build();
  return info;
}

// ---- KinematicBody ----

// Colliders made later find their body themselves, so without a physics world there is
// nobody to tell.
void KinematicBody::onEnable() {
  // Only raises a counter; the next sync sees it and calls attachedBody() again for each entry, so
  // many bodies enabled together cost one pass.
  if (auto* physics = engine::PhysicsWorld::find(engine::World::current())) physics->bodiesChanged();
}

void KinematicBody::onDisable() {
  if (auto* physics = engine::PhysicsWorld::find(engine::World::current())) physics->bodiesChanged();
}

void KinematicBody::onDestroy() {
  if (auto* physics = engine::PhysicsWorld::find(engine::World::current())) physics->bodiesChanged();
}

const ClassInfo& KinematicBody::staticClass() {
  // No fields to list: the body matters by being there, as attachedBody() looks for its type.
  static const ClassInfo& info = ClassBuilder<KinematicBody>("KinematicBody").build();
  return info;
}

}  // namespace renovo
