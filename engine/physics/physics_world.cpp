#include "engine/physics/physics_world.hpp"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/access.hpp"
#include "engine/physics/physics_entry.hpp"
#include "platform/character_controller.hpp"
#include "platform/log.hpp"
#include "platform/text.hpp"

namespace renovo::engine {

using detail::ComponentAccess;
using detail::entryOf;
using detail::PhysicsAccess;
using detail::PhysicsEntry;

namespace {

// Surfaces this close count as touching for contact steps, so an object resting on a
// floor is in contact with it.
constexpr float kContactOffset = 0.01f;
// A ray without an end still needs one.
constexpr float kFarRay = 1.0e5f;

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 glmOf(const btVector3& v) { return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())}; }

PhysicsEntry* entryOfProxy(const btBroadphaseProxy* proxy) {
  return entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

std::unique_ptr<btCollisionShape> makeConvex(const ShapeGeometry& g) {
  switch (g.kind) {
    case ShapeGeometry::Kind::Box: return std::make_unique<btBoxShape>(bt(g.half));
    case ShapeGeometry::Kind::Sphere: return std::make_unique<btSphereShape>(g.radius);
    case ShapeGeometry::Kind::Capsule: {
      const float cylinder = std::max(0.0f, g.height - 2 * g.radius);
      if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, cylinder);
      if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, cylinder);
      return std::make_unique<btCapsuleShape>(g.radius, cylinder);
    }
    case ShapeGeometry::Kind::Compound: break;
  }
  return nullptr;
}

bool layerAndTriggerPass(const PhysicsEntry& e, LayerMask mask, bool hitTriggers) {
  if (!hitTriggers && e.collider->isTrigger()) return false;
  return mask.contains(e.collider->gameObject().layer());
}

struct NearestRay : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  bool triggers;
  const GameObject* ignore;
  btVector3 normal;
  NearestRay(LayerMask m, bool t, const GameObject* i) : mask(m), triggers(t), ignore(i) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsEntry* e = entryOfProxy(proxy);
    return e && layerAndTriggerPass(*e, mask, triggers) && &e->collider->gameObject() != ignore;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct AllRays : btCollisionWorld::RayResultCallback {
  struct Found {
    const btCollisionObject* object;
    btScalar fraction;
    btVector3 normal;
  };
  LayerMask mask;
  bool triggers;
  std::vector<Found> found;
  AllRays(LayerMask m, bool t) : mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsEntry* e = entryOfProxy(proxy);
    return e && layerAndTriggerPass(*e, mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btVector3 n =
        normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_collisionObject = r.m_collisionObject;
    for (auto& f : found)
      if (f.object == r.m_collisionObject) {
        if (r.m_hitFraction < f.fraction) f = {r.m_collisionObject, r.m_hitFraction, n};
        return m_closestHitFraction;
      }
    found.push_back({r.m_collisionObject, r.m_hitFraction, n});
    // Keeps the whole ray: every collider along it counts.
    return m_closestHitFraction;
  }
};

struct ContactCollector : btCollisionWorld::ContactResultCallback {
  PhysicsEntry* self;
  std::vector<PhysicsEntry*>& found;
  ContactCollector(PhysicsEntry* s, std::vector<PhysicsEntry*>& out) : self(s), found(out) {
    m_closestDistanceThreshold = kContactOffset;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsEntry* other = entryOfProxy(proxy);
    if (!other || other == self) return false;
    if (!self->collider->isTrigger() && !other->collider->isTrigger()) return false;
    // Parts of one body do not touch each other.
    return !(self->body && self->body == other->body);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > kContactOffset) return 0;
    const btCollisionObject* other = a->getCollisionObject() == &self->object ? b->getCollisionObject() : a->getCollisionObject();
    if (PhysicsEntry* e = entryOf(other)) found.push_back(e);
    return 0;
  }
};

struct CapsuleSweep : btCollisionWorld::ConvexResultCallback {
  const GameObject* ignore;
  btVector3 direction;
  const btCollisionObject* object = nullptr;
  btVector3 normal, point;
  CapsuleSweep(const GameObject* i, const btVector3& dir) : ignore(i), direction(dir) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsEntry* e = entryOfProxy(proxy);
    if (!e || e->collider->isTrigger()) return false;
    return !ignore || (&e->collider->gameObject() != ignore && e->body != ignore);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A surface the capsule moves away from (or along) does not stop it.
    if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    object = r.m_hitCollisionObject;
    normal = n;
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  // Contacts are asked for per body, so the broadphase keeps no pair list.
  btNullPairCache pairs;
  btDbvtBroadphase broadphase{&pairs};
  btCollisionWorld bullet{&dispatcher, &broadphase, &configuration};

  std::vector<std::unique_ptr<PhysicsEntry>> entries;
  std::vector<PhysicsEntry*> bodied;
  bool bodiedStale = true;
  bool anyDirty = true;
  std::uint64_t lastStamp = 0;
  std::uint64_t bodyEpoch = 1;
  std::uint64_t nextSerial = 1;

  double fixedStep = 1.0 / 50.0;
  int maxSteps = 4;
  double accumulator = 0;
  std::int64_t steps = 0;

  Impl() { broadphase.m_deferedcollide = true; }

  ~Impl() {
    for (auto& e : entries) {
      if (e->inBullet) bullet.removeCollisionObject(&e->object);
      PhysicsAccess::entry(*e->collider) = nullptr;
    }
  }

  void rebuildShape(PhysicsEntry& e, ShapeGeometry g) {
    if (e.inBullet) {
      bullet.removeCollisionObject(&e.object);
      e.inBullet = false;
    }
    e.parts.clear();
    if (g.kind == ShapeGeometry::Kind::Compound) {
      if (auto* compound = dynamic_cast<const CompoundCollider*>(e.collider);
          compound && compound->centers().size() != compound->sizes().size())
        log("CompoundCollider on '" + compound->gameObject().name() + "': " + toText(compound->centers().size()) +
            " centers but " + toText(compound->sizes().size()) + " sizes; using " + toText(g.parts.size()) + " boxes");
      auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(g.parts.size()));
      for (const auto& p : g.parts) {
        e.parts.push_back(std::make_unique<btBoxShape>(bt(p.half)));
        btTransform local;
        local.setIdentity();
        local.setOrigin(bt(p.offset));
        compound->addChildShape(local, e.parts.back().get());
      }
      e.shape = std::move(compound);
    } else {
      e.shape = makeConvex(g);
    }
    e.object.setCollisionShape(e.shape.get());
    e.geometry = std::move(g);
  }

  void mirror(PhysicsEntry& e) {
    Collider& c = *e.collider;
    const std::uint64_t stamp = c.transform().worldStamp();
    const bool moved = stamp != e.stamp;
    if (!moved && !e.dirty && e.bodyEpoch == bodyEpoch) return;
    if (moved || e.dirty) {
      ShapeGeometry g = geometryOf(c);
      if (e.dirty || !e.shape || !(g == e.geometry)) rebuildShape(e, std::move(g));
      const ShapePose pose = poseOf(c);
      btTransform t(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w), bt(pose.position));
      e.object.setWorldTransform(t);
      const bool empty = e.geometry.kind == ShapeGeometry::Kind::Compound && e.geometry.parts.empty();
      if (!e.inBullet && !empty) {
        bullet.addCollisionObject(&e.object);
        e.inBullet = true;
      }
      // Also widens the stored box by Bullet's contact threshold, beyond our contact offset.
      if (e.inBullet) bullet.updateSingleAabb(&e.object);
      e.stamp = stamp;
      e.dirty = false;
    }
    const GameObject* body = c.attachedBody();
    if (body != e.body) {
      e.body = body;
      bodiedStale = true;
    }
    e.bodyEpoch = bodyEpoch;
  }

  void sync() {
    const std::uint64_t latest = Transform::latestStamp();
    if (anyDirty || latest != lastStamp) {
      for (auto& e : entries) mirror(*e);
      anyDirty = false;
      lastStamp = latest;
    }
    if (bodiedStale) {
      bodied.clear();
      for (auto& e : entries)
        if (e->body) bodied.push_back(e.get());
      bodiedStale = false;
    }
  }

  void remove(PhysicsEntry* e) {
    if (e->inBullet) bullet.removeCollisionObject(&e->object);
    if (e->body) bodiedStale = true;
    std::erase(bodied, e);
    const std::size_t i = e->index;
    if (i + 1 != entries.size()) {
      std::swap(entries[i], entries.back());
      entries[i]->index = i;
    }
    entries.pop_back();
  }
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  world_.addStageHook(Stage::Physics, [this] { frameStage(); });
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::current() {
  World* w = World::current();
  return w ? &w->system<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::setFixedStep(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    log("Physics: the fixed step must be a positive number of seconds, not " + toText(seconds));
    return;
  }
  impl_->fixedStep = seconds;
}
double PhysicsWorld::fixedStep() const { return impl_->fixedStep; }
void PhysicsWorld::setMaxStepsPerFrame(int steps) { impl_->maxSteps = std::max(1, steps); }
int PhysicsWorld::maxStepsPerFrame() const { return impl_->maxSteps; }
std::int64_t PhysicsWorld::stepsRun() const { return impl_->steps; }
std::size_t PhysicsWorld::colliderCount() const { return impl_->entries.size(); }

void PhysicsWorld::frameStage() {
  Impl& m = *impl_;
  m.accumulator += world_.clock().deltaTime;
  int ran = 0;
  // The tolerance keeps a frame step equal to the fixed step from drifting into skips.
  while (m.accumulator >= m.fixedStep - 1e-7) {
    if (ran == m.maxSteps) {
      m.accumulator = std::fmod(m.accumulator, m.fixedStep);
      break;
    }
    m.accumulator -= m.fixedStep;
    step();
    ++ran;
  }
}

void PhysicsWorld::sync() { impl_->sync(); }

void PhysicsWorld::step() {
  Impl& m = *impl_;
  ++m.steps;
  m.sync();
  // Keeps the broadphase trees balanced as bodies move.
  m.broadphase.calculateOverlappingPairs(&m.dispatcher);

  using Key = std::tuple<std::uint64_t, std::uint64_t, PhysicsEntry*, PhysicsEntry*>;
  std::vector<Key> keys;
  std::vector<PhysicsEntry*> found;
  for (PhysicsEntry* e : m.bodied) {
    if (!e->inBullet) continue;
    found.clear();
    ContactCollector collector(e, found);
    m.bullet.contactTest(&e->object, collector);
    for (PhysicsEntry* o : found) {
      if (e->serial < o->serial) keys.emplace_back(e->serial, o->serial, e, o);
      else keys.emplace_back(o->serial, e->serial, o, e);
    }
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) {
                           return std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b);
                         }),
             keys.end());

  // Contact steps may disable, move or destroy anything, so the pairs are held by Ref.
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> pairList;
  pairList.reserve(keys.size());
  for (auto& k : keys) pairList.emplace_back(std::get<2>(k)->collider, std::get<3>(k)->collider);

  auto stillTouching = [](const Ref<Collider>& a, const Ref<Collider>& b) {
    return a && b && PhysicsAccess::entry(*a) && PhysicsAccess::entry(*b);
  };
  // Every component of the object hears it, enabled or not, so one may enable itself.
  auto deliver = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
    auto& comps = detail::GameObjectAccess::components(self->gameObject());
    for (std::size_t i = 0; i < comps.size(); ++i) {
      if (!stillTouching(self, other)) return;
      Component& c = *comps[i];
      if (!c.alive() || ComponentAccess::destroyed(c)) continue;
      ComponentAccess::contact(c, *other);
    }
  };
  for (auto& [a, b] : pairList) {
    if (!stillTouching(a, b)) continue;
    deliver(a, b);
    if (stillTouching(a, b)) deliver(b, a);
  }
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           bool hitTriggers, RaycastHit& hit, const GameObject* ignore) {
  const float length = std::min(maxDistance, kFarRay);
  const Vec3 dir = glm::normalize(direction);
  sync();
  const btVector3 from = bt(origin), to = bt(origin + dir * length);
  NearestRay cb(mask, hitTriggers, ignore);
  impl_->bullet.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = cleanNormal(glm::normalize(glmOf(cb.normal)));
  hit.collider = entryOf(cb.m_collisionObject)->collider;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, bool hitTriggers) {
  const float length = std::min(maxDistance, kFarRay);
  const Vec3 dir = glm::normalize(direction);
  sync();
  AllRays cb(mask, hitTriggers);
  impl_->bullet.rayTest(bt(origin), bt(origin + dir * length), cb);
  std::sort(cb.found.begin(), cb.found.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  std::vector<RaycastHit> out;
  out.reserve(cb.found.size());
  for (const auto& f : cb.found) {
    RaycastHit h;
    h.distance = static_cast<float>(f.fraction) * length;
    h.point = origin + dir * h.distance;
    h.normal = cleanNormal(glm::normalize(glmOf(f.normal)));
    h.collider = entryOf(f.object)->collider;
    out.push_back(std::move(h));
  }
  return out;
}

bool PhysicsWorld::sweepCapsule(float radius, float height, const Vec3& from, const Vec3& delta,
                                const GameObject* ignore, SweepHit& hit) {
  const float length = glm::length(delta);
  if (!(length > 1e-7f)) return false;
  sync();
  btCapsuleShape shape(radius, std::max(0.0f, height - 2 * radius));
  btTransform a, b;
  a.setIdentity();
  b.setIdentity();
  a.setOrigin(bt(from));
  b.setOrigin(bt(from + delta));
  CapsuleSweep cb(ignore, bt(delta / length));
  impl_->bullet.convexSweepTest(&shape, a, b, cb, 0);
  if (!cb.object) return false;
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * length;
  hit.normal = glm::normalize(glmOf(cb.normal));
  hit.point = glmOf(cb.point);
  hit.collider = entryOf(cb.object)->collider;
  return true;
}

void PhysicsWorld::add(Collider& collider) {
  Impl& m = *impl_;
  if (PhysicsAccess::entry(collider)) return;
  auto e = std::make_unique<PhysicsEntry>();
  e->collider = &collider;
  e->owner = this;
  e->serial = m.nextSerial++;
  e->index = m.entries.size();
  e->object.setUserPointer(e.get());
  PhysicsAccess::entry(collider) = e.get();
  PhysicsEntry* raw = e.get();
  m.entries.push_back(std::move(e));
  m.bodiedStale = true;
  // Mirrored at once, so a collider made this frame is hit by this frame's rays.
  m.mirror(*raw);
}

void PhysicsWorld::remove(Collider& collider) {
  PhysicsEntry* e = PhysicsAccess::entry(collider);
  if (!e || e->owner != this) return;
  PhysicsAccess::entry(collider) = nullptr;
  impl_->remove(e);
}

void PhysicsWorld::shapeChanged(Collider& collider) {
  if (PhysicsEntry* e = PhysicsAccess::entry(collider)) {
    e->dirty = true;
    impl_->anyDirty = true;
  }
}

void PhysicsWorld::bodiesChanged() {
  ++impl_->bodyEpoch;
  impl_->anyDirty = true;
}

}  // namespace renovo::engine
