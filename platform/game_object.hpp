#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/object.hpp"
#include "platform/transform.hpp"
#include "platform/value.hpp"

namespace renovo {

class Scene;
class Template;

// Every live component of type T in the loaded scenes into `out`, emptied first (see the
// form that returns them): a caller that asks every frame keeps its memory.
template <class T>
void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false);

namespace engine {
struct GameObjectAccess;
}

class GameObject final : public Object {
 public:
  // Creates the object at the root of the active scene.
  static GameObject* create(std::string name = "GameObject");
  // The first object in scene order whose path (names joined with "/") matches.
  static GameObject* find(std::string_view path);

  explicit GameObject(std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  // Layers outside 0..31 are clamped.
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  // Path from the root of its scene, names joined with "/".
  std::string path() const;
  std::string describe() const override { return name_ + " (GameObject)"; }

  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(T::staticClass()));
  }
  Component* addComponent(const ClassInfo& cls);
  // Adopts a component made elsewhere (the scene loader, instantiation).
  Component* adoptComponent(std::unique_ptr<Component> component);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) return t;
    return nullptr;
  }
  Component* getComponent(const ClassInfo& cls) const;
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) out.push_back(t);
    return out;
  }
  // Depth first, this object included.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (auto* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
  }

  // Runs the named operation on every component of this object whose class has it.
  // Inactive objects receive nothing. Returns how many components ran it.
  int sendMessage(std::string_view operation, const Value& argument = {});

 private:
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    // As getComponents, without a list per object.
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
  }

  friend struct engine::GameObjectAccess;
  friend class Transform;
  template <class T>
  friend void findObjectsOfType(std::vector<T*>& out, bool includeInactive);
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  Scene* scene_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}

// Destroys an object (with its children) or a component: at once, gone from the scene and
// from every Ref; its memory is released at the end of the frame. With a delay, later.
void destroy(Object* target, float delaySeconds = 0);
// Destroys at the end of the current frame.
void destroyAtEndOfFrame(Object* target);
// A deep copy; references inside the original point into the copy.
GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* instantiate(const Template& original, Transform* parent = nullptr);
GameObject* instantiate(const Template& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// Moves a root object to the scene that survives scene changes.
void keepAcrossScenes(GameObject* root);

// Every live component of type T in the loaded scenes, in scene order; inactive ones too
// when asked.
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false);
std::vector<GameObject*> allRootObjects();

template <class T>
void findObjectsOfType(std::vector<T*>& out, bool includeInactive) {
  out.clear();
  for (GameObject* root : allRootObjects()) root->collectInChildren<T>(out, includeInactive);
}
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  findObjectsOfType<T>(out, includeInactive);
  return out;
}
template <class T>
T* findObjectOfType(bool includeInactive = false) {
  auto all = findObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace renovo
