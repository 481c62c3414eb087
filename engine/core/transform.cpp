/*
 * Keeps a tree of local poses and works out world poses by walking up the parents on each call, so
 * no cached world value can go stale. The local rotation is held twice, as a quaternion for the
 * maths and as Euler degrees that read back the way they were set, and a change to one must update
 * the other. Changes of pose or parent end in touch, which takes a new number from a shared
 * counter by which a change can be detected. Changing parent also keeps the scene's root list and
 * the active state in step.
 */
#include "platform/transform.hpp"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/access.hpp"
#include "engine/core/world.hpp"
#include "platform/game_object.hpp"

namespace renovo {

namespace {
// Holds the next stamp to hand out, hence the minus one in latestStamp: after three touches it is
// 4 and the latest stamp is 3.
std::atomic<std::uint64_t> g_stamp{1};

// q and -q are the same rotation, so the sign of w is dropped. For a unit quaternion the limit
// lets turns up to about 0.16 degrees pass as none.
bool nearlyIdentity(const Quat& q) { return std::abs(std::abs(q.w) - 1.0f) < 1e-6f; }
}  // namespace

std::string Transform::describe() const { return owner_->name() + " (Transform)"; }

void Transform::touch() { stamp_ = g_stamp.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t Transform::worldStamp() const {
  std::uint64_t s = stamp_;
  // Taking the highest stamp up the chain lets a moved parent show in its descendants without
  // touching them: own 5 and parent 9 gives 9.
  for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
  return s;
}

std::uint64_t Transform::latestStamp() { return g_stamp.load(std::memory_order_relaxed) - 1; }

void Transform::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

bool Transform::setParent(Transform* newParent, bool keepWorldPose) {
  if (newParent == parent_) return true;
  // isChildOf counts a transform as its own child, so this refuses both itself and its
  // descendants, which would close a loop.
  if (newParent && newParent->isChildOf(*this)) return false;
  const bool wasActive = owner_->activeInHierarchy();
  // World values are read while the old parent is still linked; after the relink they would
  // describe the new place.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  const Vec3 worldEuler = eulerAngles();

  auto* world = engine::World::current();
  Scene* fromScene = owner_->scene();
  Scene* toScene = newParent ? newParent->gameObject().scene() : fromScene;
  if (world && fromScene && toScene && fromScene != toScene) world->moveTree(*owner_, *toScene);

  if (parent_) {
    detachFromParent();
  } else if (fromScene) {
    auto& roots = engine::SceneAccess::roots(*fromScene);
    roots.erase(std::remove(roots.begin(), roots.end(), owner_), roots.end());
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
  } else if (toScene) {
    engine::SceneAccess::roots(*toScene).push_back(owner_);
  }

  if (keepWorldPose) {
    const Quat parentRot = parent_ ? parent_->rotation() : Quat(1, 0, 0, 0);
    localPosition_ = parent_ ? parent_->inverseTransformPoint(worldPos) : worldPos;
    localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
    // Under an unrotated parent the old angles stay valid, which spares them a trip through the
    // quaternion.
    localEuler_ = nearlyIdentity(parentRot) ? worldEuler : quatToEuler(localRotation_);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    // A parent axis scaled to 0 has no inverse, so the local scale becomes 0 there; otherwise
    // world 2 under parent 4 gives 0.5.
    localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0);
  }
  touch();

  const bool nowActive = owner_->activeInHierarchy();
  if (world && owner_->scene() && owner_->scene()->isLive() && wasActive != nowActive) {
    if (nowActive) world->onActivated(*owner_);
    else world->onDeactivated(*owner_);
  }
  return true;
}

std::size_t Transform::siblingIndex() const {
  if (parent_) {
    auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
  }
  if (Scene* scene = owner_->scene()) {
    auto& roots = engine::SceneAccess::roots(*scene);
    return static_cast<std::size_t>(std::find(roots.begin(), roots.end(), owner_) - roots.begin());
  }
  return 0;
}

void Transform::setSiblingIndex(std::size_t index) {
  auto move = [&](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts after removal: moving A to 1 in A, B, C gives B, A, C. A larger index than
    // the list allows puts the item last.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), item);
  };
  if (parent_) move(parent_->children_, this);
  else if (Scene* scene = owner_->scene()) move(engine::SceneAccess::roots(*scene), owner_);
}

Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    // Without a slash the length is npos, which takes the rest of the path. An empty path returns
    // this transform, and a trailing slash is ignored.
    const std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->gameObject().name() == head) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  touch();
}

void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  localEuler_ = quatToEuler(localRotation_);
  touch();
}

void Transform::setLocalEulerAngles(const Vec3& degrees) {
  localEuler_ = degrees;
  localRotation_ = eulerToQuat(degrees);
  touch();
}

void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  touch();
}

Mat4 Transform::localMatrix() const {
  // Applied to a point, this scales first, then rotates, then moves.
  Mat4 m = glm::translate(Mat4(1), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorld() const {
  Mat4 m = localMatrix();
  for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->transformPoint(localPosition_);
}

void Transform::setPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touch();
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

void Transform::setRotation(const Quat& q) {
  const Quat parentRot = parent_ ? parent_->rotation() : Quat(1, 0, 0, 0);
  // Solves parentRot * local = q for the local rotation.
  localRotation_ = glm::normalize(glm::inverse(parentRot) * q);
  localEuler_ = quatToEuler(localRotation_);
  touch();
}

Vec3 Transform::eulerAngles() const {
  if (!parent_) return localEuler_;
  const Quat parentRot = parent_->rotation();
  if (nearlyIdentity(parentRot)) return localEuler_;
  return quatToEuler(rotation());
}

void Transform::setEulerAngles(const Vec3& degrees) {
  const Quat parentRot = parent_ ? parent_->rotation() : Quat(1, 0, 0, 0);
  if (nearlyIdentity(parentRot)) {
    setLocalEulerAngles(degrees);
    return;
  }
  setRotation(eulerToQuat(degrees));
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  // A per-axis product that leaves out rotation, so it is approximate when a parent with uneven
  // scale has a rotated child.
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

void Transform::translate(const Vec3& delta, bool inWorld) {
  setPosition(position() + (inWorld ? delta : rotation() * delta));
}

void Transform::rotate(const Vec3& degrees, bool inWorld) {
  const Quat turn = eulerToQuat(degrees);
  if (inWorld) {
    // Multiplying on the left turns about world axes, on the right about the transform's own.
    setRotation(turn * rotation());
  } else {
    localRotation_ = glm::normalize(localRotation_ * turn);
    // Keep the reported angles readable for the common case of a turn about one axis.
    if (degrees.x == 0 && degrees.z == 0 && localEuler_.x == 0 && localEuler_.z == 0)
      localEuler_.y += degrees.y;
    else
      localEuler_ = quatToEuler(localRotation_);
    touch();
  }
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - position();
  // Closer than this the direction is too short to normalise, so the rotation stays.
  if (glm::length(dir) < 1e-6f) return;
  // quatLookAtLH looks down +Z, as this engine's forward does.
  setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
// Directions take rotation alone, so their length is kept; points also take scale and position.
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

}  // namespace renovo
