#include "app/script/value_text.hpp"

#include <cmath>

#include "engine/core/world.hpp"
#include "platform/text.hpp"

namespace renovo::app {

namespace {

// Stands for a resource named in an expectation, so comparing never loads one.
class NamedResource final : public Resource {
 public:
  NamedResource(std::string kindName, const std::string& name) : kind_(std::move(kindName)) { setName(name); }
  const char* kind() const override { return kind_.c_str(); }

 private:
  // Owns the text because kind() hands out a pointer into it, valid as long as this object lives.
  std::string kind_;
};

// The float comparison matters for large numbers: 16777217 against a field holding 16777216
// differs by 1, far over the tolerance, but both are the same float. It also makes two equal
// infinities match, since their difference is NaN.
bool sameFloat(double a, double b) {
  // NaN is unequal to everything in ordinary comparison, so it is settled first: two NaNs match,
  // NaN and a number do not.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // A float field holds the float nearest to what was written: that counts as equal too.
  return std::abs(a - b) <= kFloatTolerance || static_cast<float>(a) == static_cast<float>(b);
}

}  // namespace

std::string objectPath(const Object* object) {
  // An object that is no longer alive reads as "none", the same as null.
  if (!object || !object->alive()) return "none";
  if (auto* g = dynamic_cast<const GameObject*>(object)) return g->path();
  if (auto* c = dynamic_cast<const Component*>(object)) return c->gameObject().path();
  if (auto* t = dynamic_cast<const Transform*>(object)) return t->gameObject().path();
  return object->describe();
}

// `type` may be null; it serves to show enum names, and integers print as digits without it.
std::string formatValue(const Value& value, const FieldType* type) {
  struct Visitor {
    const FieldType* type;
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(std::int64_t v) const {
      // The first listed name with this number is used. With a list of Off = 0 and On = 1, the
      // value 1 prints as On and 7 prints as 7.
      if (type)
        for (const auto& [name, number] : type->enumNames)
          if (number == v) return name;
      return std::to_string(v);
    }
    std::string operator()(double v) const { return toText(v); }
    std::string operator()(bool v) const { return toText(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const Vec2& v) const { return toText(v); }
    std::string operator()(const Vec3& v) const { return toText(v); }
    std::string operator()(const Color& v) const { return toText(v); }
    std::string operator()(const Ref<Object>& v) const { return objectPath(v.get()); }
    std::string operator()(const std::shared_ptr<Resource>& v) const { return v ? v->name() : "none"; }
    std::string operator()(const Value::Array& a) const {
      // Passing the element type down lets enum names appear inside arrays as well.
      const FieldType* element = type && type->element ? type->element.get() : nullptr;
      std::string s;
      // Quoting keeps the elements apart: "a b" and "c" print as `"a b" c`. An empty element
      // prints as `""`, so s is empty only before the first one and no separator is lost.
      for (const auto& e : a) s += (s.empty() ? "" : " ") + quoteWord(formatValue(e, element));
      return s;
    }
    std::string operator()(const std::any&) const { return "(payload)"; }
  };
  return std::visit(Visitor{type}, value.data);
}

engine::ValueLookup valueLookup(engine::World& world, ValueUse use) {
  engine::ValueLookup lookup;
  // Both lambdas hold a reference to the world, so the lookup must not outlive it.
  lookup.object = [&world](const std::string& path) { return world.find(path); };
  lookup.resource = [&world, use](const FieldType& t, const std::string& name) -> std::shared_ptr<Resource> {
    // The name is not checked for existence, so a misspelt resource in an expectation shows up as
    // a mismatch and not as a failed load.
    if (use == ValueUse::Compare) return std::make_shared<NamedResource>(t.typeName, name);
    // A field type with its own loader takes precedence over the world's resources.
    return t.load ? t.load(name) : world.resources().load(t.typeName, name);
  };
  return lookup;
}

bool parseValue(const FieldType& type, const ScriptArgs& words, engine::World& world, ValueUse use, Value& out,
                std::string& error) {
  return engine::readText(type, words, valueLookup(world, use), out, error);
}

bool sameValue(const Value& a, const Value& b) {
  // Lets `none` match a cleared reference or a null resource. Zero, false and empty text are
  // values, not empty, and do not match it.
  auto empty = [](const Value& v) {
    if (v.isNone()) return true;
    if (auto* r = v.as<Ref<Object>>()) return !r->get();
    if (auto* p = v.as<std::shared_ptr<Resource>>()) return !*p;
    return false;
  };
  if (a.isNone() || b.isNone()) return empty(a) && empty(b);
  // Past this block both sides hold the same alternative, which the Visitor relies on when it
  // dereferences as<T>() without a check. Integer 2 and number 2.0 compare through doubles, but a
  // truth value does not match 1.
  if (a.data.index() != b.data.index()) {
    // An integer and a number stand for each other (a float field set from "2").
    double x, y;
    if ((a.as<std::int64_t>() || a.as<double>()) && (b.as<std::int64_t>() || b.as<double>()) &&
        engine::toDouble(a, x) && engine::toDouble(b, y))
      return sameFloat(x, y);
    return false;
  }
  struct Visitor {
    const Value& other;
    // Not reached, since none is settled above, but std::visit needs an overload for each
    // alternative.
    bool operator()(std::monostate) const { return true; }
    bool operator()(std::int64_t v) const { return v == *other.as<std::int64_t>(); }
    bool operator()(double v) const { return sameFloat(v, *other.as<double>()); }
    bool operator()(bool v) const { return v == *other.as<bool>(); }
    bool operator()(const std::string& v) const { return v == *other.as<std::string>(); }
    bool operator()(const Vec2& v) const {
      const Vec2& o = *other.as<Vec2>();
      return sameFloat(v.x, o.x) && sameFloat(v.y, o.y);
    }
    bool operator()(const Vec3& v) const {
      const Vec3& o = *other.as<Vec3>();
      return sameFloat(v.x, o.x) && sameFloat(v.y, o.y) && sameFloat(v.z, o.z);
    }
    bool operator()(const Color& v) const {
      const Color& o = *other.as<Color>();
      return sameFloat(v.r, o.r) && sameFloat(v.g, o.g) && sameFloat(v.b, o.b) && sameFloat(v.a, o.a);
    }
    bool operator()(const Ref<Object>& v) const { return v.get() == other.as<Ref<Object>>()->get(); }
    bool operator()(const std::shared_ptr<Resource>& v) const {
      const auto& o = *other.as<std::shared_ptr<Resource>>();
      // Tested before the names are read: two null resources match, one null does not.
      if (!v || !o) return !v && !o;
      return v->name() == o->name();
    }
    bool operator()(const Value::Array& v) const {
      const auto& o = *other.as<Value::Array>();
      if (v.size() != o.size()) return false;
      // Elements are compared in order by the same rules, so the float tolerance and the
      // integer-for-number match hold inside arrays too.
      for (std::size_t i = 0; i < v.size(); ++i)
        if (!sameValue(v[i], o[i])) return false;
      return true;
    }
    // A payload has no comparison of its own here, so it does not equal even itself.
    bool operator()(const std::any&) const { return false; }
  };
  return std::visit(Visitor{b}, a.data);
}

}  // namespace renovo::app
