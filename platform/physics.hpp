#pragma once
// Colliders, kinematic bodies and ray casts. Colliders follow their object's transform;
// the object's layer decides what a ray's mask lets through. Trigger volumes report
// overlaps through contact steps (Component::onContact) instead of blocking.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

namespace renovo {

class GameObject;
class Transform;

namespace engine {
struct PhysicsEntry;
struct PhysicsAccess;
}  // namespace engine

// A world axis-aligned box.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half the size

  static Bounds fromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  // Points on the surface count as inside.
  bool contains(const Vec3& p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // Boxes that only touch count as intersecting.
  bool intersects(const Bounds& o) const {
    const Vec3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y && a.z <= d.z && c.z <= b.z;
  }
  void encapsulate(const Bounds& o) { *this = fromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max())); }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 at(float distance) const { return origin + direction * distance; }
};

// The ray from a camera through a viewport point ((0, 0) bottom left, (1, 1) top right,
// (0.5, 0.5) the centre), for a vertical field of view and a width/height aspect.
Ray viewportRay(const Transform& cameraTransform, float fieldOfViewDegrees, float aspect, Vec2 viewportPoint);

// The base of every collider. Sizes and centres are in the object's space, scaled by its
// world scale. A disabled collider, or one on an inactive object, is neither hit nor reported.
class Collider : public Component {
  RENOVO_COMPONENT(Collider)
  Collider() = default;
  ~Collider() override;

  // A trigger volume reports overlaps instead of blocking; it may be switched at any time.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool on);
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  // The world axis-aligned box around the collider, from its object's present pose.
  virtual Bounds bounds() const = 0;
  // The object whose KinematicBody (or character controller) this collider moves with; null
  // for static scenery.
  GameObject* attachedBody() const;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  // Subclasses call this when a size changes, so the next step rebuilds the shape.
  void shapeChanged();

 private:
  friend struct engine::PhysicsAccess;
  engine::PhysicsEntry* entry_ = nullptr;
  bool isTrigger_ = false;
  Vec3 center_{0, 0, 0};
};

class BoxCollider final : public Collider {
  RENOVO_COMPONENT(BoxCollider)
  Vec3 size() const { return size_; }
  void setSize(const Vec3& s);
  Bounds bounds() const override;

 private:
  Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
  RENOVO_COMPONENT(SphereCollider)
  float radius() const { return radius_; }
  void setRadius(float r);
  Bounds bounds() const override;

 private:
  float radius_ = 0.5f;
};

// Height is the whole length, caps included; direction is the axis it lies along
// (0 = x, 1 = y, 2 = z).
class CapsuleCollider final : public Collider {
  RENOVO_COMPONENT(CapsuleCollider)
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  void setDirection(int axis);
  Bounds bounds() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// Several boxes as one collider (an L-shaped counter, a door frame). Box i has centres[i]
// and sizes[i]; the collider's own centre shifts them all.
class CompoundCollider final : public Collider {
  RENOVO_COMPONENT(CompoundCollider)
  struct Box {
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
  };
  const std::vector<Vec3>& centers() const { return centers_; }
  const std::vector<Vec3>& sizes() const { return sizes_; }
  void setCenters(std::vector<Vec3> c);
  void setSizes(std::vector<Vec3> s);
  // The boxes that both lists describe.
  std::vector<Box> boxes() const;
  void setBoxes(const std::vector<Box>& boxes);
  void addBox(const Vec3& center, const Vec3& size);
  Bounds bounds() const override;

 private:
  std::vector<Vec3> centers_;
  std::vector<Vec3> sizes_;
};

// Marks an object (with the colliders on it and under it) as a moving body. Contact steps
// run only for pairs with a body on at least one side, so scenery against scenery costs
// nothing. Bodies are kinematic: game code moves them through their transform.
class KinematicBody final : public Component {
  RENOVO_COMPONENT(KinematicBody)

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
};

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Ref<Collider> collider;
  // The object that owns the hit collider (not a parent of it).
  GameObject* object() const;
  Transform* transform() const;
};

struct Physics {
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // The nearest hit along the ray within maxDistance, on a layer in the mask; trigger
  // volumes count only when hitTriggers is set. A ray that starts inside a collider does
  // not hit that collider.
  static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      bool hitTriggers, RaycastHit& hit);
  static bool raycast(const Ray& ray, float maxDistance, LayerMask mask, bool hitTriggers, RaycastHit& hit);
  // Every collider the ray passes into, nearest first.
  static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask = {}, bool hitTriggers = true);

  // The fixed physics step in seconds of game time (1/50 by default).
  static float fixedStep();
  static void setFixedStep(float seconds);
};

}  // namespace renovo
