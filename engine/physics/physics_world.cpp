#include "engine/physics/physics_world.hpp"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/access.hpp"
#include "engine/physics/box_contact.hpp"
#include "engine/physics/broadphase_tree.hpp"
#include "engine/physics/physics_entry.hpp"
#include "platform/character_controller.hpp"
#include "platform/log.hpp"
#include "platform/text.hpp"
#include "platform/world_bounds.hpp"

namespace renovo::engine {

namespace {

// Surfaces this close count as touching for contact steps, so an object resting on a
// floor is in contact with it.
constexpr float kContactOffset = 0.01f;
// A ray without an end still needs one.
constexpr float kFarRay = 1.0e5f;
// More new colliders than this in one update wait aside and join the tree in one rebuild.
constexpr std::size_t kBulkAdd = 64;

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

// Within the world's bound, with sizes that keep Bullet's box arithmetic finite.
bool withinWorld(const ShapeGeometry& g, const ShapePose& pose) {
  const Bounds b = boundsOf(g, pose);
  const glm::vec4 q(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w);
  // A compound's parts may lie far from its origin, so its box is judged too.
  return insideWorld(pose.position) && insideWorld(b.center) && std::isfinite(q.x + q.y + q.z + q.w) &&
         b.extents.x <= WorldBound && b.extents.y <= WorldBound && b.extents.z <= WorldBound;
}

// A query from this far away cannot reach anything inside the bound.
bool outOfReach(const Vec3& from, float length) {
  for (int i = 0; i < 3; ++i)
    if (!(std::abs(from[i]) <= WorldBound + length)) return true;
  return false;
}

// Registration follows the enable steps; the flag is read too, for a copy whose flag was
// set without its steps.
bool usable(const PhysicsEntry* e) { return e && e->collider->enabled(); }

bool layerAndTriggerPass(const PhysicsEntry& e, LayerMask mask, bool hitTriggers) {
  if (!hitTriggers && e.collider->isTrigger()) return false;
  return mask.contains(e.collider->gameObject().layer());
}

// Boxes (most of a house) are tested here rather than by Bullet's general convex cast,
// which is many times slower for them. A ray that starts inside a box does not hit it.
bool rayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& delta,
            btScalar& fraction, btVector3& normal) {
  const btVector3 o = t.invXform(from);
  const btVector3 d = t.getBasis().transpose() * delta;
  btScalar enter = -1, exit = 1;
  int axis = -1;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (o[i] < -half[i] || o[i] > half[i]) inside = false;
    if (std::abs(d[i]) < 1e-12) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    btScalar t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
    }
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  if (inside || axis < 0 || enter < 0 || enter > 1) return false;
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1 : 1;
  fraction = enter;
  normal = t.getBasis() * n;
  return true;
}

// For box and compound entries: the nearest hit of the ray; false for other shapes.
bool rayBoxes(const PhysicsEntry& e, const btVector3& from, const btVector3& delta, bool& hit, btScalar& fraction,
              btVector3& normal) {
  hit = false;
  const btTransform& t = e.object.getWorldTransform();
  if (e.geometry.kind == ShapeGeometry::Kind::Box) {
    hit = rayBox(t, bt(e.geometry.half), from, delta, fraction, normal);
    return true;
  }
  if (e.geometry.kind != ShapeGeometry::Kind::Compound) return false;
  for (const auto& part : e.geometry.parts) {
    btTransform local;
    local.setIdentity();
    local.setOrigin(bt(part.offset));
    btScalar f;
    btVector3 n;
    if (rayBox(t * local, bt(part.half), from, delta, f, n) && (!hit || f < fraction)) {
      hit = true;
      fraction = f;
      normal = n;
    }
  }
  return true;
}

struct RayFilter {
  LayerMask mask;
  bool triggers;
  const GameObject* ignore;
  bool passes(const PhysicsEntry* e) const {
    return usable(e) && layerAndTriggerPass(*e, mask, triggers) && &e->collider->gameObject() != ignore;
  }
};

// Boxes are answered here exactly; other shapes go on to Bullet's narrow phase.
// `Self::offer` keeps or drops each hit.
template <class Self>
struct FilteredRay : btCollisionWorld::RayResultCallback {
  RayFilter filter;
  btVector3 from, delta;
  FilteredRay(RayFilter f, const btVector3& a, const btVector3& b) : filter(f), from(a), delta(b - a) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsEntry* e = entryOfProxy(proxy);
    if (!filter.passes(e)) return false;
    bool hit;
    btScalar f;
    btVector3 n;
    if (!rayBoxes(*e, from, delta, hit, f, n)) return true;
    if (hit) const_cast<Self*>(static_cast<const Self*>(this))->offer(&e->object, f, n);
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    static_cast<Self*>(this)->offer(
        r.m_collisionObject, r.m_hitFraction,
        normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    // The nearest ray shortens to its best hit; the all-hits ray keeps its whole length.
    return m_closestHitFraction;
  }
};

struct NearestRay : FilteredRay<NearestRay> {
  using FilteredRay::FilteredRay;
  btVector3 normal;
  void offer(const btCollisionObject* o, btScalar f, const btVector3& n) {
    if (f >= m_closestHitFraction) return;
    m_closestHitFraction = f;
    m_collisionObject = o;
    normal = n;
  }
};

struct AllRays : FilteredRay<AllRays> {
  struct Found {
    const btCollisionObject* object;
    btScalar fraction;
    btVector3 normal;
  };
  using FilteredRay::FilteredRay;
  std::vector<Found> found;
  void offer(const btCollisionObject* o, btScalar f, const btVector3& n) {
    m_collisionObject = o;
    for (auto& e : found)
      if (e.object == o) {
        if (f < e.fraction) e = {o, f, n};
        return;
      }
    found.push_back({o, f, n});
  }
};

// For two entries made of boxes: whether they come within the contact offset; false
// (not answered) when either has another shape.
bool boxesTouch(const PhysicsEntry& a, const PhysicsEntry& b, bool& touching) {
  using Kind = ShapeGeometry::Kind;
  auto boxes = [](const PhysicsEntry& e) { return e.geometry.kind == Kind::Box || e.geometry.kind == Kind::Compound; };
  if (!boxes(a) || !boxes(b)) return false;
  // A box is one part at its centre.
  struct Parts {
    const ShapeGeometry::Part* first;
    std::size_t count;
    const ShapeGeometry::Part* begin() const { return first; }
    const ShapeGeometry::Part* end() const { return first + count; }
  };
  const ShapeGeometry::Part wholeA{Vec3(0), a.geometry.half}, wholeB{Vec3(0), b.geometry.half};
  auto parts = [](const PhysicsEntry& e, const ShapeGeometry::Part& whole) {
    return e.geometry.kind == Kind::Box ? Parts{&whole, 1} : Parts{e.geometry.parts.data(), e.geometry.parts.size()};
  };
  auto axesOf = [](const PhysicsEntry& e) {
    const btMatrix3x3& m = e.object.getWorldTransform().getBasis();
    return glm::mat3(glmOf(m.getColumn(0)), glmOf(m.getColumn(1)), glmOf(m.getColumn(2)));
  };
  const glm::mat3 axesA = axesOf(a), axesB = axesOf(b);
  const Vec3 originA = glmOf(a.object.getWorldTransform().getOrigin());
  const Vec3 originB = glmOf(b.object.getWorldTransform().getOrigin());
  touching = false;
  for (const auto& pa : parts(a, wholeA))
    for (const auto& pb : parts(b, wholeB))
      if (boxesWithin({originA + axesA * pa.offset, axesA, pa.half}, {originB + axesB * pb.offset, axesB, pb.half},
                      kContactOffset)) {
        touching = true;
        return true;
      }
  return true;
}

struct ContactCollector : btCollisionWorld::ContactResultCallback {
  PhysicsEntry* self;
  std::vector<PhysicsEntry*>& found;
  ContactCollector(PhysicsEntry* s, std::vector<PhysicsEntry*>& out) : self(s), found(out) {
    m_closestDistanceThreshold = kContactOffset;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    PhysicsEntry* other = entryOfProxy(proxy);
    if (!usable(other) || other == self) return false;
    if (!self->collider->isTrigger() && !other->collider->isTrigger()) return false;
    // Contacts are for bodies; two still colliders never report one.
    if (!self->body && !other->body) return false;
    // Parts of one body do not touch each other.
    if (self->body && self->body == other->body) return false;
    // Boxes are answered here; other shapes go on to Bullet's narrow phase.
    bool touching;
    if (!boxesTouch(*self, *other, touching)) return true;
    if (touching) found.push_back(other);
    return false;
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
    if (!usable(e) || e->collider->isTrigger()) return false;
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

  // What the scan for moved colliders reads, packed so that it walks memory in order.
  struct Slot {
    const Transform* transform;
    std::uint64_t stamp;  // its worldStamp when last mirrored
  };
  std::vector<std::unique_ptr<PhysicsEntry>> entries;
  std::vector<Slot> slots;  // same order as entries
  std::vector<PhysicsEntry*> dirty;
  std::vector<PhysicsEntry*> bodied;
  bool bodiedStale = true;
  std::vector<PhysicsEntry*> triggers;
  bool triggersStale = true;
  // New colliders not yet mirrored, and the leaves of a bulk add waiting for the rebuild.
  std::size_t unmirrored = 0;
  bool addingAside = false;
  std::vector<btDbvtNode*> aside;
  std::uint64_t lastStamp = 0;
  std::uint64_t bodyEpoch = 1;
  std::uint64_t syncedBodyEpoch = 1;
  std::uint64_t nextSerial = 1;
  std::size_t addedSinceOptimize = 0;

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
        log(compound->describe() + ": " + toText(compound->centers().size()) +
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

  // Brings the Bullet object up to date with the collider's pose and sizes. A collider
  // outside the world's bound leaves Bullet, whose broadphase cannot take such numbers,
  // until it is back inside.
  void mirror(PhysicsEntry& e, std::uint64_t stamp) {
    Collider& c = *e.collider;
    ShapeGeometry g = geometryOf(c);
    const ShapePose pose = poseOf(c);
    slots[e.index].stamp = stamp;
    if (!withinWorld(g, pose)) {
      if (e.inBullet) bullet.removeCollisionObject(&e.object);
      e.inBullet = false;
      if (!e.outside)
        log(c.describe() + ": at " + toText(pose.position) + ", " + toText(boundsOf(g, pose).extents * 2.0f) +
            " large, is outside the physics world (" + toText(WorldBound) +
            " m from the origin); it takes no part in physics until it is back");
      e.outside = true;
      e.dirty = false;
      findBody(e);
      return;
    }
    e.outside = false;
    if (e.dirty || !e.shape || !(g == e.geometry)) rebuildShape(e, std::move(g));
    btTransform t(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w), bt(pose.position));
    e.object.setWorldTransform(t);
    const bool empty = e.geometry.kind == ShapeGeometry::Kind::Compound && e.geometry.parts.empty();
    if (!e.inBullet && !empty) {
      e.inBullet = true;
      ++addedSinceOptimize;
      if (addingAside) {
        if (btDbvtNode* leaf = addAside(bullet, broadphase, e.object)) aside.push_back(leaf);
      } else {
        bullet.addCollisionObject(&e.object);
        bullet.updateSingleAabb(&e.object);
      }
    } else if (e.inBullet) {
      // Also widens the stored box by Bullet's contact threshold, beyond our contact offset.
      bullet.updateSingleAabb(&e.object);
    }
    e.dirty = false;
    findBody(e);
  }

  void findBody(PhysicsEntry& e) {
    const GameObject* body = e.collider->attachedBody();
    if (body != e.body) {
      e.body = body;
      bodiedStale = true;
    }
  }

  void markDirty(PhysicsEntry& e) {
    if (e.dirty) return;
    e.dirty = true;
    dirty.push_back(&e);
  }

  void sync() {
    // Many new colliders at once (a load, a big instantiation) join the tree together.
    addingAside = unmirrored > kBulkAdd;
    unmirrored = 0;
    for (PhysicsEntry* e : dirty) mirror(*e, slots[e->index].transform->worldStamp());
    dirty.clear();
    const std::uint64_t latest = Transform::latestStamp();
    if (latest != lastStamp) {
      const std::size_t n = slots.size();
      for (std::size_t i = 0; i < n; ++i) {
        // The transforms live all over the heap; asking for them early hides the wait.
        if (i + 8 < n) __builtin_prefetch(slots[i + 8].transform);
        const std::uint64_t s = slots[i].transform->worldStamp();
        if (s != slots[i].stamp) mirror(*entries[i], s);
      }
      lastStamp = latest;
    }
    if (syncedBodyEpoch != bodyEpoch) {
      for (auto& e : entries) findBody(*e);
      syncedBodyEpoch = bodyEpoch;
    }
    if (bodiedStale) {
      bodied.clear();
      for (auto& e : entries)
        if (e->body) bodied.push_back(e.get());
      bodiedStale = false;
    }
    if (triggersStale) {
      triggers.clear();
      for (auto& e : entries)
        if (e->collider->isTrigger()) triggers.push_back(e.get());
      triggersStale = false;
    }
    addingAside = false;
    // Many colliders added one by one leave the broadphase tree lopsided.
    if (!aside.empty() || (addedSinceOptimize > kBulkAdd && addedSinceOptimize * 4 > entries.size())) {
      rebuildTree(broadphase, aside);
      addedSinceOptimize = 0;
    }
  }

  void add(std::unique_ptr<PhysicsEntry> owned, const Transform& t) {
    PhysicsEntry& e = *owned;
    e.index = entries.size();
    entries.push_back(std::move(owned));
    slots.push_back({&t, 0});
    bodiedStale = true;
    if (e.collider->isTrigger()) triggersStale = true;
    // Mirrored by the next update, which every ray and step begins with, so a collider
    // made this frame is hit by this frame's rays.
    ++unmirrored;
    markDirty(e);
  }

  void remove(PhysicsEntry* e) {
    if (e->inBullet) bullet.removeCollisionObject(&e->object);
    // The lists are made anew before their next use, rather than searched here: a scene
    // of thousands of bodies going at once would cost thousands squared.
    if (e->body) bodiedStale = true;
    if (e->collider->isTrigger()) triggersStale = true;
    if (e->dirty) std::erase(dirty, e);
    const std::size_t i = e->index;
    if (i + 1 != entries.size()) {
      std::swap(entries[i], entries.back());
      std::swap(slots[i], slots.back());
      entries[i]->index = i;
    }
    entries.pop_back();
    slots.pop_back();
  }
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  world_.addStageHook(Stage::Physics, [this] { frameStage(); });
}

PhysicsWorld::~PhysicsWorld() = default;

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
  // Keeps the tree balanced as bodies move. Bullet's own pair search is not run: contacts
  // are asked for below, and a pile of overlapping objects would give it n * n pairs.
  m.broadphase.m_sets[0].optimizeIncremental(1);

  using Key = std::tuple<std::uint64_t, std::uint64_t, PhysicsEntry*, PhysicsEntry*>;
  std::vector<Key> keys;
  std::vector<PhysicsEntry*> found;
  // Every reported pair has a trigger and a body in it, so asking from the shorter list
  // finds them all: a pile of solid bodies with no trigger near costs nothing.
  for (PhysicsEntry* e : m.triggers.size() < m.bodied.size() ? m.triggers : m.bodied) {
    if (!e->inBullet || !usable(e)) continue;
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
    return a && b && usable(PhysicsAccess::entry(*a)) && usable(PhysicsAccess::entry(*b));
  };
  // Every component of the object hears it, enabled or not, so one may enable itself.
  auto deliver = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
    auto& comps = engine::GameObjectAccess::components(self->gameObject());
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
  if (!finiteVec(dir) || outOfReach(origin, length)) return false;
  sync();
  const btVector3 from = bt(origin), to = bt(origin + dir * length);
  NearestRay cb({mask, hitTriggers, ignore}, from, to);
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
  if (!finiteVec(dir) || outOfReach(origin, length)) return {};
  sync();
  const btVector3 from = bt(origin), to = bt(origin + dir * length);
  AllRays cb({mask, hitTriggers, nullptr}, from, to);
  impl_->bullet.rayTest(from, to, cb);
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
  if (!(length > 1e-7f) || !std::isfinite(length) || outOfReach(from, length + height + radius)) return false;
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
  e->object.setUserPointer(e.get());
  PhysicsAccess::entry(collider) = e.get();
  m.add(std::move(e), collider.transform());
}

void PhysicsWorld::remove(Collider& collider) {
  PhysicsEntry* e = PhysicsAccess::entry(collider);
  if (!e || e->owner != this) return;
  PhysicsAccess::entry(collider) = nullptr;
  impl_->remove(e);
}

void PhysicsWorld::shapeChanged(Collider& collider) {
  if (PhysicsEntry* e = PhysicsAccess::entry(collider)) impl_->markDirty(*e);
}

void PhysicsWorld::bodiesChanged() { ++impl_->bodyEpoch; }

void PhysicsWorld::triggerChanged() { impl_->triggersStale = true; }

}  // namespace renovo::engine
