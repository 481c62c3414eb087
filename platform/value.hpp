#pragma once
// A field's or an argument's value as it crosses the field and operation tables:
// scene files, instantiation, the script runner and named messages all speak it.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/math.hpp"
#include "platform/object.hpp"

namespace renovo {

class Resource;

struct Value {
  using Array = std::vector<Value>;
  // std::any carries payloads no table describes, such as a notification record.
  using Data = std::variant<std::monostate, std::int64_t, double, bool, std::string, Vec2, Vec3, Color,
                            Ref<Object>, std::shared_ptr<Resource>, Array, std::any>;
  Data data;

  Value() = default;
  Value(int v) : data(std::int64_t{v}) {}
  Value(std::int64_t v) : data(v) {}
  Value(unsigned v) : data(std::int64_t{v}) {}
  Value(double v) : data(v) {}
  Value(float v) : data(double{v}) {}
  Value(bool v) : data(v) {}
  Value(const char* v) : data(std::string(v)) {}
  Value(std::string v) : data(std::move(v)) {}
  Value(Vec2 v) : data(v) {}
  Value(Vec3 v) : data(v) {}
  Value(Color v) : data(v) {}
  Value(Ref<Object> v) : data(std::move(v)) {}
  Value(Object* v) : data(Ref<Object>(v)) {}
  Value(std::shared_ptr<Resource> v) : data(std::move(v)) {}
  Value(Array v) : data(std::move(v)) {}
  static Value payload(std::any v) {
    Value out;
    out.data = std::move(v);
    return out;
  }

  bool isNone() const { return std::holds_alternative<std::monostate>(data); }
  template <class T>
  const T* as() const { return std::get_if<T>(&data); }
};

}  // namespace renovo
