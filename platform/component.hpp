#pragma once
// The base of everything that lives on a scene object and gets the engine's steps.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/object.hpp"
#include "platform/routine.hpp"
#include "platform/value.hpp"

namespace renovo {

class ClassInfo;
class Collider;
class GameObject;
class Transform;

namespace engine {
struct ComponentAccess;
}

// Which of the per-frame steps a component class overrides.
struct ComponentSteps {
  bool update = true;
  bool start = true;
};

// Put at the top of every component class; the class then defines
// `static const ClassInfo& staticClass()` with its field and operation tables.
// It also tells the class table which steps the class overrides, so the engine visits
// only components that have something to run each frame.
#define RENOVO_COMPONENT(T)                                                               \
 public:                                                                                  \
  static constexpr const char* ClassName = #T;                                            \
  static const ::renovo::ClassInfo& staticClass();                                        \
  const ::renovo::ClassInfo& classInfo() const override { return T::staticClass(); }     \
  using StepsOwner = T;                                                                   \
  static constexpr ::renovo::ComponentSteps overriddenSteps() {                           \
    return {!::renovo::engine::isBaseStep<decltype(&T::update)>,                          \
            !::renovo::engine::isBaseStep<decltype(&T::start)>};                          \
  }                                                                                       \
                                                                                          \
 public:

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  virtual const ClassInfo& classInfo() const = 0;
  std::string describe() const override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, on an object that is active with all its ancestors.
  bool isActiveAndEnabled() const;

  template <class T>
  T* getComponent() const;

  // Calls of the component's own operations by name, on game time; they end with the component.
  void invoke(const std::string& operation, float delaySeconds);
  void invokeRepeating(const std::string& operation, float firstDelay, float period);
  void cancelInvoke();
  void cancelInvoke(const std::string& operation);
  bool isInvoking(const std::string& operation) const;

  // Runs the routine to its first wait at once; it ends with the component or when its
  // object is deactivated.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle routine);
  void stopAllRoutines();

  // Runs a named operation of this component's class; false if there is none or the
  // argument does not fit.
  bool call(std::string_view operation, const Value& argument = {});

 protected:
  // Steps, in the order the engine gives them.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  // Every physics step while this object's collider overlaps a trigger volume (or is one).
  virtual void onContact(Collider& /*other*/) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend struct engine::ComponentAccess;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledNotified_ = false;
  bool destroyed_ = false;
  std::int64_t updatedInFrame_ = -1;
};

namespace engine {
// True when a class's `&T::update` (or start) still names the base's do-nothing step.
template <class Member>
inline constexpr bool isBaseStep = std::is_same_v<Member, void (Component::*)()>;
}  // namespace engine

}  // namespace renovo
