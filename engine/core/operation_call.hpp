#pragma once
// "CLASS.OPERATION [ARGUMENT]" on an object, found through the class tables: an operation of
// one of the object's components, or the object's own GameObject.SetActive. The script
// runner's `call` and callback bindings both resolve and run operations through this.
#include <string>
#include <string_view>

#include "engine/core/value_reader.hpp"
#include "platform/reflection.hpp"

namespace renovo::engine {

// The object's first live component of that class (or of a class derived from it). Null,
// with `error` naming the classes the object has, when there is none.
Component* findComponent(GameObject& object, std::string_view className, std::string& error);

class OperationCall {
 public:
  // False, with `error` saying why, when `member` is not CLASS.OPERATION, the class, its
  // component or the operation is not there, or `argument` (null: none written) is given to
  // an operation that takes none or does not read as its type.
  bool resolve(GameObject& target, std::string_view member, const TextWord* argument, const ValueLookup& lookup,
               std::string& error);
  // Runs what resolve found. An operation that takes an argument and had none written gets
  // `fallback` (a toggle's value; none: the type's default).
  bool invoke(const Value& fallback, std::string& error) const;

 private:
  GameObject* object_ = nullptr;
  Component* component_ = nullptr;  // null: GameObject.SetActive
  const OperationInfo* operation_ = nullptr;
  std::string name_;  // "CLASS.OPERATION" as written
  bool written_ = false;
  Value argument_;
};

}  // namespace renovo::engine
