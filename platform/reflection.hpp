#pragma once
// Every component class lists its scene-settable fields and its public operations by
// name, in one table each. Scene files, instantiation, named messages, delayed calls,
// UI bindings and the script runner all go through these tables.
//
//   const ClassInfo& Door::staticClass() {
//     static const ClassInfo& info = ClassBuilder<Door>("Door")
//         .field("speed", &Door::speed)
//         .readOnly("isOpen", &Door::isOpen)
//         .op("Open", &Door::Open)
//         .build();
//     return info;
//   }
#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/resource.hpp"
#include "platform/value.hpp"

namespace renovo {

enum class FieldKind { Int, Float, Bool, String, Vector2, Vector3, Rgba, Object, Resource, Array, Payload };

struct FieldType {
  FieldKind kind = FieldKind::Int;
  // "int", "float", "GameObject", "Transform", a component class or a resource kind.
  std::string typeName;
  std::shared_ptr<const FieldType> element;  // arrays
  // Object references: what this type finds on a given object (the object itself, its
  // transform or one of its components), or null.
  Object* (*resolve)(Object*) = nullptr;
  // Resources: loads one by name.
  std::shared_ptr<Resource> (*load)(const std::string&) = nullptr;
  // The values of an enumeration, when it names them.
  std::vector<std::pair<std::string, int>> enumNames;
  // What fits: integers from intMin to intMax (32 bits unless the field's type says
  // otherwise), floats finite and no larger than floatMax either way.
  std::int64_t intMin = std::numeric_limits<std::int32_t>::min();
  std::int64_t intMax = std::numeric_limits<std::int32_t>::max();
  double floatMax = std::numeric_limits<float>::max();
  // A callback list (platform/callbacks.hpp): its strings are bindings.
  bool callbacks = false;
};

struct FieldInfo {
  std::string name;
  FieldType type;
  std::function<Value(const Component&)> get;
  // False when the value does not fit the field's type. Empty for a read-only field: state
  // that only its class changes, which nothing outside may write.
  std::function<bool(Component&, const Value&)> write;
  // Puts a value read from an original into its copy. The same as write, except that a
  // read-only field's state goes across too.
  std::function<bool(Component&, const Value&)> copy;

  bool readOnly() const { return !write; }
  // False when the value does not fit or the field is read-only.
  bool set(Component& c, const Value& v) const { return write && write(c, v); }
};

struct OperationInfo {
  std::string name;
  bool hasArgument = false;
  FieldType argument;
  // False when the argument does not fit.
  std::function<bool(Component&, const Value&)> invoke;
};

class ClassInfo {
 public:
  std::string name;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  const ClassInfo* base = nullptr;
  bool (*isInstance)(const Component&) = nullptr;
  // Whether the class has an every-frame / first-frame step; the engine skips the others.
  bool hasUpdate = true;
  bool hasStart = true;

  const FieldInfo* field(std::string_view n) const;
  const OperationInfo* operation(std::string_view n) const;
};

class ClassRegistry {
 public:
  static ClassRegistry& instance();
  const ClassInfo& add(ClassInfo info);
  const ClassInfo* find(std::string_view name) const;
  std::vector<const ClassInfo*> all() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::map<std::string, const ClassInfo*, std::less<>> byName_;
};

// ---- How each C++ type crosses the tables ----

namespace engine {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
  using Element = T;
};

// The object of type T that a reference to `target` means.
template <class T>
Object* resolveAs(Object* target) {
  if (!target || !target->alive()) return nullptr;
  if constexpr (std::is_same_v<T, Object>) {
    return target;
  } else {
    GameObject* go = dynamic_cast<GameObject*>(target);
    if (!go) {
      if (auto* c = dynamic_cast<Component*>(target)) go = &c->gameObject();
      if (auto* t = dynamic_cast<Transform*>(target)) go = &t->gameObject();
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      return go;
    } else if constexpr (std::is_same_v<T, Transform>) {
      return go ? &go->transform() : nullptr;
    } else {
      if (auto* exact = dynamic_cast<T*>(target)) return exact;
      return go ? go->template getComponent<T>() : nullptr;
    }
  }
}

template <class T>
const char* objectTypeName() {
  if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
  else if constexpr (std::is_same_v<T, Transform>) return "Transform";
  else if constexpr (std::is_same_v<T, Object>) return "Object";
  else if constexpr (std::is_same_v<T, Component>) return "Component";
  else return T::ClassName;
}

// The range an integer or enumeration type holds, as far as 64 signed bits reach.
template <class F>
constexpr std::pair<std::int64_t, std::int64_t> intLimits() {
  if constexpr (std::is_enum_v<F>) {
    return intLimits<std::underlying_type_t<F>>();
  } else {
    using L = std::numeric_limits<F>;
    const std::int64_t lo = std::is_signed_v<F> ? static_cast<std::int64_t>(L::min()) : 0;
    const std::int64_t hi = sizeof(F) < sizeof(std::int64_t) || std::is_signed_v<F>
                                ? static_cast<std::int64_t>(L::max())
                                : std::numeric_limits<std::int64_t>::max();
    return {lo, hi};
  }
}

bool toInt(const Value& v, std::int64_t& out);
bool toDouble(const Value& v, double& out);
}  // namespace engine

template <class F, class = void>
struct FieldTraits {
  // Anything else travels as an opaque payload (operation arguments only).
  static constexpr bool describable = false;
  static FieldType type() { return {FieldKind::Payload, typeid(F).name(), nullptr, nullptr, nullptr, {}}; }
  static Value toValue(const F& v) {
    if constexpr (std::is_copy_constructible_v<F>) return Value::payload(std::any(v));
    else return {};
  }
  static bool fromValue(const Value& v, F& out) {
    if constexpr (std::is_copy_assignable_v<F>) {
      if (auto* a = v.as<std::any>())
        if (auto* p = std::any_cast<F>(a)) {
          out = *p;
          return true;
        }
    }
    return false;
  }
};

// Integers and enumerations alike; tools pass enumeration values as plain integers.
template <class F>
struct FieldTraits<F, std::enable_if_t<(std::is_integral_v<F> && !std::is_same_v<F, bool>) || std::is_enum_v<F>>> {
  static constexpr bool describable = true;
  static FieldType type() {
    FieldType t{FieldKind::Int, "int", nullptr, nullptr, nullptr, {}};
    t.intMin = engine::intLimits<F>().first;
    t.intMax = engine::intLimits<F>().second;
    return t;
  }
  static Value toValue(F v) { return Value(static_cast<std::int64_t>(v)); }
  static bool fromValue(const Value& v, F& out) {
    std::int64_t i;
    if (!engine::toInt(v, i) || i < engine::intLimits<F>().first || i > engine::intLimits<F>().second) return false;
    out = static_cast<F>(i);
    return true;
  }
};

template <>
struct FieldTraits<LayerMask> {
  static constexpr bool describable = true;
  static FieldType type() {
    FieldType t{FieldKind::Int, "LayerMask", nullptr, nullptr, nullptr, {}};
    t.intMin = 0;
    t.intMax = std::numeric_limits<unsigned>::max();
    return t;
  }
  static Value toValue(LayerMask v) { return Value(static_cast<std::int64_t>(v.value)); }
  static bool fromValue(const Value& v, LayerMask& out) {
    std::int64_t i;
    if (!engine::toInt(v, i) || i < 0 || i > std::int64_t{std::numeric_limits<unsigned>::max()}) return false;
    out.value = static_cast<unsigned>(i);
    return true;
  }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr bool describable = true;
  static FieldType type() {
    FieldType t{FieldKind::Float, "float", nullptr, nullptr, nullptr, {}};
    t.floatMax = static_cast<double>(std::numeric_limits<F>::max());
    return t;
  }
  static Value toValue(F v) { return Value(static_cast<double>(v)); }
  static bool fromValue(const Value& v, F& out) {
    double d;
    // Never narrowed: a value the type cannot hold is refused, not made infinite.
    if (!engine::toDouble(v, d) || !std::isfinite(d) ||
        std::abs(d) > static_cast<double>(std::numeric_limits<F>::max()))
      return false;
    out = static_cast<F>(d);
    return true;
  }
};

template <>
struct FieldTraits<bool> {
  static constexpr bool describable = true;
  static FieldType type() { return {FieldKind::Bool, "bool", nullptr, nullptr, nullptr, {}}; }
  static Value toValue(bool v) { return Value(v); }
  static bool fromValue(const Value& v, bool& out) {
    if (auto* b = v.as<bool>()) {
      out = *b;
      return true;
    }
    return false;
  }
};

template <>
struct FieldTraits<std::string> {
  static constexpr bool describable = true;
  static FieldType type() { return {FieldKind::String, "string", nullptr, nullptr, nullptr, {}}; }
  static Value toValue(const std::string& v) { return Value(v); }
  static bool fromValue(const Value& v, std::string& out) {
    if (auto* s = v.as<std::string>()) {
      out = *s;
      return true;
    }
    return false;
  }
};

#define RENOVO_PLAIN_TRAITS(T, KIND, NAME)                                                     \
  template <>                                                                                  \
  struct FieldTraits<T> {                                                                      \
    static constexpr bool describable = true;                                                  \
    static FieldType type() { return {FieldKind::KIND, NAME, nullptr, nullptr, nullptr, {}}; } \
    static Value toValue(const T& v) { return Value(v); }                                      \
    static bool fromValue(const Value& v, T& out) {                                            \
      if (auto* p = v.as<T>()) {                                                               \
        out = *p;                                                                              \
        return true;                                                                           \
      }                                                                                        \
      return false;                                                                            \
    }                                                                                          \
  };
RENOVO_PLAIN_TRAITS(Vec2, Vector2, "Vector2")
RENOVO_PLAIN_TRAITS(Vec3, Vector3, "Vector3")
RENOVO_PLAIN_TRAITS(Color, Rgba, "Color")
#undef RENOVO_PLAIN_TRAITS

template <class T>
struct ObjectTraits {
  static constexpr bool describable = true;
  static FieldType type() {
    return {FieldKind::Object, engine::objectTypeName<T>(), nullptr, &engine::resolveAs<T>, nullptr, {}};
  }
  static T* resolve(const Value& v, bool& ok) {
    ok = true;
    if (v.isNone()) return nullptr;
    auto* r = v.as<Ref<Object>>();
    if (!r) {
      ok = false;
      return nullptr;
    }
    if (!r->get()) return nullptr;  // a reference to something already destroyed reads as none
    Object* found = engine::resolveAs<T>(r->get());
    if (!found) ok = false;
    return static_cast<T*>(found);
  }
};

template <class T>
struct FieldTraits<Ref<T>> : ObjectTraits<T> {
  static Value toValue(const Ref<T>& v) { return Value(Ref<Object>(static_cast<Object*>(v.get()))); }
  static bool fromValue(const Value& v, Ref<T>& out) {
    bool ok;
    T* t = ObjectTraits<T>::resolve(v, ok);
    if (ok) out = Ref<T>(t);
    return ok;
  }
};

// Raw pointers are accepted for operation arguments (a button handing over its object).
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> : ObjectTraits<T> {
  static Value toValue(T* v) { return Value(Ref<Object>(static_cast<Object*>(v))); }
  static bool fromValue(const Value& v, T*& out) {
    bool ok;
    T* t = ObjectTraits<T>::resolve(v, ok);
    if (ok) out = t;
    return ok;
  }
};

template <class R>
struct FieldTraits<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<Resource, R>>> {
  static constexpr bool describable = true;
  static std::shared_ptr<Resource> loadByName(const std::string& name);
  static FieldType type() { return {FieldKind::Resource, R::Kind, nullptr, nullptr, &loadByName, {}}; }
  static Value toValue(const std::shared_ptr<R>& v) { return Value(std::static_pointer_cast<Resource>(v)); }
  static bool fromValue(const Value& v, std::shared_ptr<R>& out) {
    if (v.isNone()) {
      out.reset();
      return true;
    }
    if (auto* p = v.as<std::shared_ptr<Resource>>()) {
      if (!*p) {
        out.reset();
        return true;
      }
      if (auto cast = std::dynamic_pointer_cast<R>(*p)) {
        out = std::move(cast);
        return true;
      }
    }
    return false;
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static constexpr bool describable = FieldTraits<E>::describable;
  static FieldType type() {
    FieldType t{FieldKind::Array, FieldTraits<E>::type().typeName + "[]", nullptr, nullptr, nullptr, {}};
    t.element = std::make_shared<FieldType>(FieldTraits<E>::type());
    return t;
  }
  static Value toValue(const std::vector<E>& v) {
    Value::Array out;
    out.reserve(v.size());
    for (const auto& e : v) out.push_back(FieldTraits<E>::toValue(e));
    return Value(std::move(out));
  }
  static bool fromValue(const Value& v, std::vector<E>& out) {
    auto* a = v.as<Value::Array>();
    if (!a) return false;
    std::vector<E> result(a->size());
    for (std::size_t i = 0; i < a->size(); ++i) {
      E e{};
      if (!FieldTraits<E>::fromValue((*a)[i], e)) return false;
      result[i] = std::move(e);
    }
    out = std::move(result);
    return true;
  }
};

// ---- Building a class's tables ----

template <class C>
class ClassBuilder {
 public:
  explicit ClassBuilder(std::string name) {
    info_.name = std::move(name);
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
      info_.create = [] { return std::unique_ptr<Component>(new C()); };
    info_.isInstance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    // Only a class's own RENOVO_COMPONENT knows its overrides; others keep every step.
    if constexpr (requires { typename C::StepsOwner; }) {
      if constexpr (std::is_same_v<typename C::StepsOwner, C>) {
        constexpr ComponentSteps steps = C::overriddenSteps();
        info_.hasUpdate = steps.update;
        info_.hasStart = steps.start;
      }
    }
  }

  // Takes over the base class's fields and operations.
  template <class B>
  ClassBuilder& inherit() {
    static_assert(std::is_base_of_v<B, C>);
    const ClassInfo& b = B::staticClass();
    info_.base = &b;
    for (const auto& f : b.fields) info_.fields.push_back(f);
    for (const auto& o : b.operations) info_.operations.push_back(o);
    return *this;
  }

  template <class F>
  ClassBuilder& field(std::string name, F C::*member) {
    replaceOrAdd(info_.fields, memberField(std::move(name), member));
    return *this;
  }

  // A field only the class itself changes: read like any other, refused as a write, and
  // still carried into a copy of its object.
  template <class F>
  ClassBuilder& readOnly(std::string name, F C::*member) {
    FieldInfo f = memberField(std::move(name), member);
    f.write = nullptr;
    replaceOrAdd(info_.fields, std::move(f));
    return *this;
  }

  // A field read and written through code, for values whose change must be noticed.
  template <class F, class Get, class Set>
  ClassBuilder& property(std::string name, Get getter, Set setter) {
    static_assert(FieldTraits<F>::describable, "this field type cannot be named in scene files");
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<F>::type();
    f.get = [getter](const Component& c) { return FieldTraits<F>::toValue(getter(static_cast<const C&>(c))); };
    f.write = [setter](Component& c, const Value& v) {
      F value{};
      if (!FieldTraits<F>::fromValue(v, value)) return false;
      setter(static_cast<C&>(c), std::move(value));
      return true;
    };
    f.copy = f.write;
    replaceOrAdd(info_.fields, std::move(f));
    return *this;
  }

  template <class R>
  ClassBuilder& op(std::string name, R (C::*fn)()) {
    OperationInfo o;
    o.name = std::move(name);
    o.invoke = [fn](Component& c, const Value&) {
      (static_cast<C&>(c).*fn)();
      return true;
    };
    replaceOrAdd(info_.operations, std::move(o));
    return *this;
  }

  // A static operation: the class's shared work, reachable by name like the others.
  template <class R>
  ClassBuilder& op(std::string name, R (*fn)()) {
    OperationInfo o;
    o.name = std::move(name);
    o.invoke = [fn](Component&, const Value&) {
      fn();
      return true;
    };
    replaceOrAdd(info_.operations, std::move(o));
    return *this;
  }

  template <class R, class A>
  ClassBuilder& op(std::string name, R (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    OperationInfo o;
    o.name = std::move(name);
    o.hasArgument = true;
    o.argument = FieldTraits<Arg>::type();
    o.invoke = [fn](Component& c, const Value& v) {
      Arg arg{};
      // No argument given: the operation runs with the type's default.
      if (!v.isNone() && !FieldTraits<Arg>::fromValue(v, arg)) return false;
      (static_cast<C&>(c).*fn)(arg);
      return true;
    };
    replaceOrAdd(info_.operations, std::move(o));
    return *this;
  }

  const ClassInfo& build() { return ClassRegistry::instance().add(std::move(info_)); }

 private:
  template <class F>
  static FieldInfo memberField(std::string name, F C::*member) {
    static_assert(FieldTraits<F>::describable, "this field type cannot be named in scene files");
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<F>::type();
    f.get = [member](const Component& c) { return FieldTraits<F>::toValue(static_cast<const C&>(c).*member); };
    f.write = [member](Component& c, const Value& v) {
      return FieldTraits<F>::fromValue(v, static_cast<C&>(c).*member);
    };
    f.copy = f.write;
    return f;
  }

  template <class Entry>
  static void replaceOrAdd(std::vector<Entry>& list, Entry e) {
    for (auto& existing : list)
      if (existing.name == e.name) {
        existing = std::move(e);
        return;
      }
    list.push_back(std::move(e));
  }
  ClassInfo info_;
};

}  // namespace renovo

#include "platform/resources.hpp"

template <class R>
std::shared_ptr<renovo::Resource>
renovo::FieldTraits<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<renovo::Resource, R>>>::loadByName(
    const std::string& name) {
  return renovo::Resources::load(R::Kind, name);
}
