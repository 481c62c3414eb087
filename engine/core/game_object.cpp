/*
 * Applies the scene model's object and component calls to local flags and lists, and passes on to
 * the World what a running scene must react to. Activating an object, enabling a component and
 * adding one each record the change first and then notify the World only for an object in a live
 * scene, so a tree in a scene that is not live can be assembled without waking it. Timed calls and
 * routines go to the World's scheduler. The lookups that use World::current() give an empty result
 * when there is no world.
 */
#include "platform/game_object.hpp"

#include <stdexcept>

#include "engine/core/access.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"

namespace renovo {

using engine::ComponentAccess;

namespace {
engine::World& world() { return engine::World::require(); }

bool inLiveScene(const GameObject& o) { return o.scene() && o.scene()->isLive(); }
}  // namespace

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this, liveness()) {}

GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name) {
  auto& w = world();
  Scene* scene = w.activeScene();
  // An object has to belong to a scene, so an empty one is made when none is active.
  if (!scene) scene = &w.newEmptyScene();
  return engine::World::createObject(std::move(name), *scene);
}

GameObject* GameObject::find(std::string_view path) {
  auto* w = engine::World::current();
  return w ? w->find(path) : nullptr;
}

void GameObject::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (active == activeSelf_ || destroyed_) return;
  // The effective state is taken before and after the flip because an inactive ancestor can mask
  // it. Switching on a child under an inactive parent stores the flag, but was and now are both
  // false and the World is not told.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  if (was == now || !inLiveScene(*this)) return;
  if (now) world().onActivated(*this);
  else world().onDeactivated(*this);
}

std::string GameObject::path() const {
  std::string p = name_;
  // Ancestors are put in front one at a time: Knob grows to Door/Knob, then to House/Door/Knob.
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

Component* GameObject::addComponent(const ClassInfo& cls) {
  if (!cls.create) throw std::logic_error("component class cannot be created: " + cls.name);
  return adoptComponent(cls.create());
}

// Takes ownership. The returned pointer stays valid when components_ grows, since the vector moves
// the unique_ptrs and not the components. The owner is set before the World is told, because
// transform() and name() go through owner_ and would dereference null without it.
Component* GameObject::adoptComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  ComponentAccess::setOwner(*c, this);
  components_.push_back(std::move(component));
  if (inLiveScene(*this) && activeInHierarchy()) world().onComponentAdded(*c);
  return c;
}

Component* GameObject::getComponent(const ClassInfo& cls) const {
  for (auto& c : components_)
    if (c->alive() && cls.isInstance && cls.isInstance(*c)) return c.get();
  return nullptr;
}

// Offers the operation to every live component that has it, not just the first. The count covers
// those whose invoke succeeded, so 0 can also mean that the argument was refused.
int GameObject::sendMessage(std::string_view operation, const Value& argument) {
  if (!activeInHierarchy() || destroyed_) return 0;
  int ran = 0;
  // Index loop: the operation may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->alive()) continue;
    if (const OperationInfo* op = c->classInfo().operation(operation)) {
      if (op->invoke(*c, argument)) ++ran;
    }
  }
  return ran;
}

// ---- Component ----

std::string Component::describe() const { return owner_->name() + " (" + classInfo().name + ")"; }

Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::name() const { return owner_->name(); }

void Component::setEnabled(bool on) {
  if (on == enabled_ || destroyed_) return;
  enabled_ = on;
  // enabled_ is already stored at this point, so a component that has not woken or sits on an
  // inactive object keeps the new setting although the World is not told.
  if (!owner_ || !inLiveScene(*owner_) || !owner_->activeInHierarchy() || !awoken_) return;
  if (on) world().onComponentEnabled(*this);
  else world().onComponentDisabled(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::invoke(const std::string& operation, float delaySeconds) {
  world().scheduler().invoke(*this, operation, delaySeconds, 0, false);
}

void Component::invokeRepeating(const std::string& operation, float firstDelay, float period) {
  world().scheduler().invoke(*this, operation, firstDelay, period, true);
}

void Component::cancelInvoke() { world().scheduler().cancelInvokes(*this); }

void Component::cancelInvoke(const std::string& operation) { world().scheduler().cancelInvoke(*this, operation); }

bool Component::isInvoking(const std::string& operation) const {
  return world().scheduler().isInvoking(*this, operation);
}

RoutineHandle Component::startRoutine(Routine routine) {
  // Like the engine it imitates, a routine cannot start on an inactive object.
  if (destroyed_ || !owner_->activeInHierarchy()) {
    log("Routine couldn't be started because " + owner_->describe() + " is inactive");
    return {};
  }
  return world().scheduler().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle routine) { world().scheduler().stop(routine); }

void Component::stopAllRoutines() { world().scheduler().stopAll(*this); }

bool Component::call(std::string_view operation, const Value& argument) {
  const OperationInfo* op = classInfo().operation(operation);
  return op && op->invoke(*this, argument);
}

void engine::ComponentAccess::enable(Component& c) {
  c.enabledNotified_ = true;
  c.onEnable();
}

void engine::ComponentAccess::destroy(Component& c) {
  if (c.destroyed_) return;
  // The flag goes up before the hooks run, so a destroy issued from inside onDestroy returns at
  // the check above and the hook runs at most once.
  c.destroyed_ = true;
  c.markDestroyed();
  if (c.awoken_) c.onDestroy();
}

// ---- free functions ----

void destroy(Object* target, float delaySeconds) {
  if (!target) return;
  // A zero or negative delay destroys at once, not at the end of the frame, which is what
  // destroyAtEndOfFrame is for.
  if (delaySeconds > 0) world().destroyLater(target, delaySeconds);
  else world().destroyNow(target);
}

void destroyAtEndOfFrame(Object* target) {
  if (target) world().destroyAtEndOfFrame(target);
}

void keepAcrossScenes(GameObject* root) {
  if (root) world().keepAcrossScenes(*root);
}

std::vector<GameObject*> allRootObjects() {
  std::vector<GameObject*> out;
  if (auto* w = engine::World::current())
    for (Scene* s : w->liveScenes())
      for (GameObject* r : s->roots()) out.push_back(r);
  return out;
}

}  // namespace renovo
