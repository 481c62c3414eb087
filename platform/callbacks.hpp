#pragma once
// Callback lists that scene files bind (a button's onClick) and C++ code extends.
//
// A binding is one string "PATH CLASS.OPERATION [ARGUMENT]": PATH names an object (in double
// quotes when it holds blanks); when its first name is the name of the list owner's root
// object, it is looked up inside that root, so every copy of a template calls its own
// objects. ARGUMENT, the rest of the string, is read as the operation's argument type; a
// binding without one passes the list's own value (a toggle's truth value, an input
// field's text) when the operation takes an argument.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/reflection.hpp"

namespace renovo {

class Component;
class Scene;

class BoundCalls {
 public:
  std::vector<std::string> bindings;

  // Runs every binding in order; a binding that cannot run logs one line and is skipped.
  void invokeBindings(const Component* owner, const Value& argument) const;
  // How many of the bindings resolve to an operation that can run now (tests, checks).
  int resolvableCount(const Component* owner) const;
  // Why `binding`, on a list of `owner`, could not run, with every object it names looked
  // up in `scope` alone (its own scene or template); empty when it could. Nothing runs.
  static std::string problemIn(const Scene& scope, const Component& owner, const std::string& binding);
};

// Listeners take no value.
class CallbackList : public BoundCalls {
 public:
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  // C++ listeners only; the scene's bindings stay.
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  // Bindings first, then listeners in the order they were added.
  void invoke(const Component* owner) const {
    invokeBindings(owner, Value());
    const auto copy = listeners_;  // a listener may add or remove listeners
    for (const auto& fn : copy) fn();
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

// Listeners take the list's value (bool for a toggle, std::string for an input field).
template <class T>
class ValueCallbackList : public BoundCalls {
 public:
  void addListener(std::function<void(T)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  void invoke(const Component* owner, const T& value) const {
    invokeBindings(owner, FieldTraits<T>::toValue(value));
    const auto copy = listeners_;
    for (const auto& fn : copy) fn(value);
  }

 private:
  std::vector<std::function<void(T)>> listeners_;
};

// In field tables a list is its bindings: an array of strings. Copies (instantiation) take
// the bindings, never the C++ listeners.
template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_base_of_v<BoundCalls, F>>> {
  static constexpr bool describable = true;
  static FieldType type() {
    FieldType t{FieldKind::Array, "string[]", nullptr, nullptr, nullptr, {}};
    t.element = std::make_shared<FieldType>(FieldTraits<std::string>::type());
    t.callbacks = true;
    return t;
  }
  static Value toValue(const F& v) { return FieldTraits<std::vector<std::string>>::toValue(v.bindings); }
  static bool fromValue(const Value& v, F& out) {
    return FieldTraits<std::vector<std::string>>::fromValue(v, out.bindings);
  }
};

}  // namespace renovo
