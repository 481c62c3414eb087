#pragma once
// A serialized object graph as game code builds and reads it: one class object with
// named members in order, whose values are scalars, strings, typed lists or further
// objects. The save game writes and reads its record through this model
// (platform/nrbf.hpp holds the format).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/graph_float_lists.hpp"

namespace renovo {

struct GraphObject;

struct GraphValue {
  // Integers of other widths read as std::int64_t; characters and decimals as text.
  using Data = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                            std::vector<bool>, std::vector<std::int32_t>, std::vector<float>, GraphFloatLists,
                            std::vector<std::string>, std::vector<GraphObject>>;
  Data data;

  GraphValue() = default;
  template <class T>
    requires std::is_constructible_v<Data, T&&>
  GraphValue(T&& v) : data(std::forward<T>(v)) {}
  // A nested object (held as a one-element vector so that the type can refer to itself).
  static GraphValue object(GraphObject o);

  bool isNull() const { return std::holds_alternative<std::monostate>(data); }
  template <class T>
  const T* as() const { return std::get_if<T>(&data); }
  // The nested object, or null.
  const GraphObject* asObject() const;
};

struct GraphMember {
  std::string name;
  GraphValue value;
};

struct GraphObject {
  std::string className;
  // The library (assembly) the class belongs to; empty for the format's own system classes.
  std::string library;
  std::vector<GraphMember> members;

  // The first member of that name, or null.
  const GraphValue* find(std::string_view name) const {
    for (const GraphMember& m : members)
      if (m.name == name) return &m.value;
    return nullptr;
  }
  // The member's value when it is present and of type T, else null.
  template <class T>
  const T* get(std::string_view name) const {
    const GraphValue* v = find(name);
    return v ? v->as<T>() : nullptr;
  }
  GraphObject& add(std::string name, GraphValue value) {
    members.push_back({std::move(name), std::move(value)});
    return *this;
  }
};

inline GraphValue GraphValue::object(GraphObject o) {
  GraphValue v;
  v.data = std::vector<GraphObject>{std::move(o)};
  return v;
}

inline const GraphObject* GraphValue::asObject() const {
  const auto* box = std::get_if<std::vector<GraphObject>>(&data);
  return box && box->size() == 1 ? &box->front() : nullptr;
}

// Same members, names and values; floating-point values compare by their bits, so a NaN
// equals itself and 0 differs from -0.
bool sameGraph(const GraphObject& a, const GraphObject& b);
bool sameGraphValue(const GraphValue& a, const GraphValue& b);

}  // namespace renovo
