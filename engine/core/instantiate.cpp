/*
 * Copies an object tree in two passes and wakes it only once it is complete. copyTree first builds
 * the objects, transforms and components in a staging scene and records which copy belongs to
 * which original. cloneQuietly then copies the field values, exchanging references into the
 * original tree for their copies, and moves the objects to the target scene. place, which the
 * instantiate overloads share, picks the scene, names and poses the copy, and wakes it if that
 * scene is live.
 */
#include "engine/core/instantiate.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/access.hpp"
#include "engine/core/world.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"

namespace renovo::engine {

namespace {

// Originals to their copies, sorted by original once the tree is copied: a flat table
// costs no node per entry, and a load makes thousands of copies of small trees.
class RemapTable {
 public:
  void add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
  // Must run after the last add and before the first find, whose binary search needs the order.
  // std::less gives unrelated pointers a consistent order, which a bare < does not promise.
  void seal() {
    std::sort(pairs_.begin(), pairs_.end(),
              [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
  }
  Object* find(const Object* original) const {
    const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original, [](const auto& pair, const Object* o) {
      return std::less<const Object*>()(pair.first, o);
    });
    return it != pairs_.end() && it->first == original ? it->second : nullptr;
  }

 private:
  std::vector<std::pair<const Object*, Object*>> pairs_;
};

GameObject& copyTree(const GameObject& src, Scene& scene, Transform* parent, RemapTable& remap,
                     std::vector<std::pair<const Component*, Component*>>& pairs) {
  GameObject& dst = *World::createObject(src.name(), scene, parent);
  dst.setTag(src.tag());
  dst.setLayer(src.layer());
  GameObjectAccess::setActiveFlag(dst, src.activeSelf());
  const Transform& st = src.transform();
  GameObjectAccess::copyLocalPose(dst, st);
  remap.add(&src, &dst);
  remap.add(&src.transform(), &dst.transform());

  for (const auto& c : src.components()) {
    // A component skipped here gets no table entry, so a copied field that refers to it keeps
    // pointing at the original.
    if (!c->alive() || !c->classInfo().create) continue;
    Component* copy = dst.adoptComponent(c->classInfo().create());
    ComponentAccess::setEnabledFlag(*copy, c->enabled());
    remap.add(c.get(), copy);
    pairs.emplace_back(c.get(), copy);
  }
  for (Transform* child : st.children()) copyTree(child->gameObject(), scene, &dst.transform(), remap, pairs);
  return dst;
}

// Rewrites references in place, descending into nested arrays. One that leads outside the copied
// tree has no table entry and stays as it is, so original and copy share its target.
void remapValue(Value& v, const RemapTable& remap) {
  if (auto* r = std::get_if<Ref<Object>>(&v.data)) {
    if (Object* o = r->get())
      if (Object* copy = remap.find(o)) *r = Ref<Object>(copy);
  } else if (auto* a = std::get_if<Value::Array>(&v.data)) {
    for (auto& e : *a) remapValue(e, remap);
  }
}

}  // namespace

GameObject& cloneQuietly(const GameObject& original, Scene& scene, Transform* parent) {
  // Built in a scene that does not run, so no component steps before its fields are in.
  Scene staging("staging", -1);
  RemapTable remap;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject& root = copyTree(original, staging, nullptr, remap, pairs);
  remap.seal();
  // Waits until the whole tree exists, because a field may refer to something copied later: a
  // root's field that names its third child finds that child's copy only now.
  for (auto& [src, dst] : pairs)
    for (const FieldInfo& f : src->classInfo().fields) {
      Value v = f.get(*src);
      remapValue(v, remap);
      f.copy(*dst, v);
    }
  // Hands ownership to the target scene. Each object's scene pointer is changed along with it,
  // since it would otherwise refer to staging, which dies when this function returns.
  for (auto& owned : SceneAccess::objects(staging)) {
    GameObjectAccess::setScene(*owned, &scene);
    SceneAccess::objects(scene).push_back(std::move(owned));
  }
  // The moves left null pointers in the list, which are dropped before staging is destroyed.
  SceneAccess::objects(staging).clear();
  if (parent) GameObjectAccess::setParentQuietly(root, parent);
  else SceneAccess::roots(scene).push_back(&root);
  return root;
}

}  // namespace renovo::engine

namespace renovo {

namespace {
engine::World& world() { return engine::World::require(); }

struct Pose {
  Vec3 position;
  Quat rotation;
};

// A copy at the root of the active scene or under `parent`, posed before anything wakes.
GameObject* place(const GameObject& original, Transform* parent, const Pose* pose) {
  auto& w = world();
  // A parent decides the scene even when another one is active, so that parent and copy share one
  // scene.
  Scene* scene = parent ? parent->gameObject().scene() : w.activeScene();
  if (!scene) scene = &w.newEmptyScene();
  GameObject& copy = engine::cloneQuietly(original, *scene, parent);
  copy.setName(original.name() + "(Clone)");
  if (pose) copy.transform().setPositionAndRotation(pose->position, pose->rotation);
  if (scene->isLive()) w.wakeTree(copy);
  return &copy;
}
}  // namespace

GameObject* instantiate(const GameObject& original, Transform* parent) { return place(original, parent, nullptr); }

GameObject* instantiate(const Template& original, Transform* parent) { return place(original.root(), parent, nullptr); }

GameObject* instantiate(const Template& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  const Pose pose{position, rotation};
  return place(original.root(), parent, &pose);
}

}  // namespace renovo
