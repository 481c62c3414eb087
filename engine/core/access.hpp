#pragma once
// The engine's way into the private state of the scene model; game code never uses it.
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace renovo::engine {

struct ComponentAccess {
  static void setOwner(Component& c, GameObject* owner) { c.owner_ = owner; }
  static bool awoken(const Component& c) { return c.awoken_; }
  static bool started(const Component& c) { return c.started_; }
  static bool destroyed(const Component& c) { return c.destroyed_; }
  static bool enabledNotified(const Component& c) { return c.enabledNotified_; }
  static void setEnabledFlag(Component& c, bool on) { c.enabled_ = on; }

  static void awake(Component& c) {
    c.awoken_ = true;
    c.awake();
  }
  static void enable(Component& c);
  static void disable(Component& c) {
    c.enabledNotified_ = false;
    c.onDisable();
  }
  static void start(Component& c) {
    c.started_ = true;
    c.startQueued_ = false;
    c.start();
  }
  static void unqueueStart(Component& c) { c.startQueued_ = false; }
  // For a class with no first-frame or every-frame step there is nothing to wait for.
  static void markStarted(Component& c) {
    c.started_ = true;
    c.startQueued_ = false;
  }
  // Runs the every-frame step unless it already ran in `frame`: an object moved to the
  // other live scene during the update pass is met again there.
  static void updateOnce(Component& c, std::int64_t frame) {
    if (c.updatedInFrame_ == frame) return;
    c.updatedInFrame_ = frame;
    c.update();
  }
  static void contact(Component& c, Collider& other) { c.onContact(other); }
  // Marks it destroyed, then runs its destroy step if it ever woke.
  static void destroy(Component& c);
};

struct GameObjectAccess {
  static void setScene(GameObject& o, Scene* s) { o.scene_ = s; }
  static bool destroyed(const GameObject& o) { return o.destroyed_; }
  static void markDestroyed(GameObject& o) {
    o.destroyed_ = true;
    o.markDestroyed();
  }
  static std::vector<std::unique_ptr<Component>>& components(GameObject& o) { return o.components_; }
  static void setActiveFlag(GameObject& o, bool on) { o.activeSelf_ = on; }
  static void detachFromParent(GameObject& o) { o.transform_.detachFromParent(); }
  static void copyLocalPose(GameObject& to, const Transform& from) {
    Transform& t = to.transform_;
    t.localPosition_ = from.localPosition_;
    t.localRotation_ = from.localRotation_;
    t.localEuler_ = from.localEuler_;
    t.localScale_ = from.localScale_;
    t.touch();
  }
  static void touch(GameObject& o) { o.transform_.touch(); }
  static void setParentQuietly(GameObject& o, Transform* parent) {
    o.transform_.parent_ = parent;
    if (parent) parent->children_.push_back(&o.transform_);
  }
};

struct SceneAccess {
  static void setLive(Scene& s, bool live) { s.live_ = live; }
  static std::vector<GameObject*>& roots(Scene& s) { return s.roots_; }
  static std::vector<std::unique_ptr<GameObject>>& objects(Scene& s) { return s.objects_; }
  static void setProgress(SceneLoad& l, float p) { l.progress_.store(p); }
  static void setDone(SceneLoad& l, bool failed) {
    l.failed_.store(failed);
    if (!failed) l.progress_.store(1.0f);
    l.done_.store(true);
  }
  static void setIndex(SceneLoad& l, int index) { l.buildIndex_ = index; }
};

}  // namespace renovo::engine
