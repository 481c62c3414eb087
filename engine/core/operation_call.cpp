/*
 * Resolves a written CLASS.OPERATION to pointers once, so that it can then be invoked repeatedly
 * with different fallback values. resolve fills the target, component, operation and parsed
 * argument; invoke uses them and must follow a resolve that returned true, since a null component_
 * is taken to mean GameObject.SetActive. The pointers are not owning, so the target and its
 * component must outlive the call object.
 */
#include "engine/core/operation_call.hpp"

namespace renovo::engine {

namespace {

std::string listed(const std::string& names) { return names.empty() ? "none" : names; }

}  // namespace

Component* findComponent(GameObject& object, std::string_view className, std::string& error) {
  const ClassInfo* cls = ClassRegistry::instance().find(className);
  if (!cls) {
    error = "no component class \"" + std::string(className) + "\"";
    return nullptr;
  }
  if (Component* c = object.getComponent(*cls)) return c;
  std::string has;
  // Lists the live components the object does have, so the message shows what could have been
  // written instead.
  for (const auto& c : object.components())
    if (c->alive()) has += (has.empty() ? "" : ", ") + c->classInfo().name;
  error = "\"" + object.path() + "\" has no " + std::string(className) + " (it has " +
          (has.empty() ? std::string("no components") : has) + ")";
  return nullptr;
}

bool OperationCall::resolve(GameObject& target, std::string_view member, const TextWord* argument,
                            const ValueLookup& lookup, std::string& error) {
  const auto dot = member.find('.');
  // Both sides of the dot must be non-empty, so ".Open" and "Door." are refused. The split is at
  // the first dot: "A.B.C" means class A and operation "B.C".
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == member.size()) {
    error = "wants CLASS.OPERATION, not \"" + std::string(member) + "\"";
    return false;
  }
  const std::string className(member.substr(0, dot));
  const std::string opName(member.substr(dot + 1));
  object_ = &target;
  component_ = nullptr;
  operation_ = nullptr;
  name_ = std::string(member);
  written_ = argument != nullptr;
  argument_ = Value();

  // The object's own switch, as scenes bind it to show and hide panels.
  if (className == "GameObject") {
    if (opName != "SetActive") {
      error = "GameObject has no operation \"" + opName + "\" (it has SetActive)";
      return false;
    }
    // With no argument written this succeeds, and the value is left to invoke's fallback.
    return !argument || readText(FieldTraits<bool>::type(), {*argument}, lookup, argument_, error);
  }
  component_ = findComponent(target, className, error);
  if (!component_) return false;
  operation_ = component_->classInfo().operation(opName);
  if (!operation_) {
    std::string names;
    for (const auto& o : component_->classInfo().operations) names += (names.empty() ? "" : ", ") + o.name;
    error = component_->classInfo().name + " has no operation \"" + opName + "\" (its operations: " + listed(names) +
            ")";
    return false;
  }
  if (!argument) return true;
  if (!operation_->hasArgument) {
    error = name_ + " takes no argument";
    return false;
  }
  return readText(operation_->argument, {*argument}, lookup, argument_, error);
}

bool OperationCall::invoke(const Value& fallback, std::string& error) const {
  if (!object_) {
    error = "nothing was resolved";
    return false;
  }
  const Value& argument = written_ ? argument_ : fallback;
  if (!component_) {
    // A value that holds no bool switches the object on, so a plain GameObject.SetActive with an
    // empty fallback shows it.
    const bool* on = argument.as<bool>();
    object_->setActive(on ? *on : true);
    return true;
  }
  // An operation without an argument is given an empty Value, so a caller can pass its fallback
  // without checking whether the operation wants one.
  if (!operation_->invoke(*component_, operation_->hasArgument ? argument : Value())) {
    error = "the value does not fit " + name_;
    return false;
  }
  return true;
}

}  // namespace renovo::engine
