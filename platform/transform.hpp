#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.hpp"
#include "platform/object.hpp"

namespace renovo {

class GameObject;
namespace engine {
struct GameObjectAccess;
}

class Transform final : public Object {
 public:
  Transform(GameObject& owner, std::shared_ptr<Liveness> life) : Object(std::move(life)), owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }
  std::string describe() const override;

  Transform* parent() const { return parent_; }
  // Keeps the world pose unless told otherwise. Parenting under a descendant is refused.
  bool setParent(Transform* newParent, bool keepWorldPose = true);
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Transform* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  bool isChildOf(const Transform& ancestor) const;
  // A descendant by names joined with "/", the first match in child order.
  Transform* find(std::string_view path) const;
  Transform& root();

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q);
  // The angles last set, or derived from a rotation set otherwise.
  Vec3 localEulerAngles() const { return localEuler_; }
  void setLocalEulerAngles(const Vec3& degrees);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const;
  void setEulerAngles(const Vec3& degrees);
  Vec3 lossyScale() const;
  void setPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return forwardOf(rotation()); }
  Vec3 right() const { return rightOf(rotation()); }
  Vec3 up() const { return upOf(rotation()); }
  void translate(const Vec3& delta, bool inWorld = false);
  // Turns by Euler degrees about the object's own axes (or the world's).
  void rotate(const Vec3& degrees, bool inWorld = false);
  void lookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

  Mat4 localMatrix() const;
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const;
  Vec3 inverseTransformDirection(const Vec3& d) const;

  // Rises whenever this transform or one of its ancestors changes: a cheap test for
  // systems (physics, rendering) that mirror world poses.
  std::uint64_t worldStamp() const;
  // The newest stamp of any transform: while it stays the same, no transform has changed.
  static std::uint64_t latestStamp();

 private:
  void touch();
  void detachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localEuler_{0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  std::uint64_t stamp_ = 0;

  friend class GameObject;
  friend struct engine::GameObjectAccess;
};

}  // namespace renovo
