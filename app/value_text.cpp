#include "app/value_text.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/world.hpp"
#include "platform/text.hpp"

namespace renovo::app {

namespace {

// Stands for a resource named in an expectation, so comparing never loads one.
class NamedResource final : public Resource {
 public:
  NamedResource(std::string kindName, const std::string& name) : kind_(std::move(kindName)) { setName(name); }
  // The pointer refers to this object's own string, so it is valid only while the object lives.
  const char* kind() const override { return kind_.c_str(); }

 private:
  std::string kind_;
};

bool sameFloat(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // A float field holds the float nearest to what was written: that counts as equal too.
  return std::abs(a - b) <= kFloatTolerance || static_cast<float>(a) == static_cast<float>(b);
}

// Splits every word again at blanks, so the one quoted word "1 2 3" and the three words 1 2 3 give
// the same three parts.
std::vector<std::string> numberWords(const ScriptArgs& words) {
  std::vector<std::string> out;
  for (const auto& w : words) {
    std::istringstream in(w.text);
    for (std::string part; in >> part;) out.push_back(part);
  }
  return out;
}

// Checks the count before reading any number, so a wrong count is reported first. Numbers are
// appended to `out`, so callers pass an empty vector; after a failure it may hold the numbers that
// came before the bad one.
bool parseNumbers(const ScriptArgs& words, std::size_t min, std::size_t max, std::vector<float>& out,
                  std::string& error) {
  const auto parts = numberWords(words);
  if (parts.size() < min || parts.size() > max) {
    error = "wants " + (min == max ? std::to_string(min) : std::to_string(min) + " or " + std::to_string(max)) +
            " numbers, got " + std::to_string(parts.size());
    return false;
  }
  for (const auto& p : parts) {
    double d;
    if (!parseFloat(p, d)) {
      error = "\"" + p + "\" is not a number";
      return false;
    }
    out.push_back(static_cast<float>(d));
  }
  return true;
}

std::string joined(const ScriptArgs& words) {
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : " ") + quoteWord(w.text);
  return s;
}

}  // namespace

// from_chars takes no leading plus sign, so one is dropped first; a lone "+" is then empty and
// refused. The end check rejects "12a", but by then `out` already holds 12, so use it only when
// the result is true. A number too large for 64 bits is refused as well.
bool parseInt(std::string_view text, std::int64_t& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Works like parseInt, and also takes exponents such as "1e3" as well as "inf" and "nan", which is
// why sameFloat has to deal with NaN.
bool parseFloat(std::string_view text, double& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool parseBool(std::string_view text, bool& out) {
  if (text == "true" || text == "True") out = true;
  else if (text == "false" || text == "False") out = false;
  else return false;
  return true;
}

// A component or transform gives the path of its game object, so two components on one object read
// the same. An object that is no longer alive reads as "none", like null.
std::string objectPath(const Object* object) {
  if (!object || !object->alive()) return "none";
  if (auto* g = dynamic_cast<const GameObject*>(object)) return g->path();
  if (auto* c = dynamic_cast<const Component*>(object)) return c->gameObject().path();
  if (auto* t = dynamic_cast<const Transform*>(object)) return t->gameObject().path();
  return object->describe();
}

std::string formatValue(const Value& value, const FieldType* type) {
  struct Visitor {
    const FieldType* type;
    std::string operator()(std::monostate) const { return "none"; }
    // With a type at hand, the first enum name whose number matches is used; without one, or for a
    // number that has no name, the digits are shown.
    std::string operator()(std::int64_t v) const {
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
      const FieldType* element = type && type->element ? type->element.get() : nullptr;
      std::string s;
      // Elements go through quoteWord because parseValue expects one word per element: a vector's
      // text "1 2" holds a blank and would otherwise read back as two elements. A string outside
      // an array is returned unquoted.
      for (const auto& e : a) s += (s.empty() ? "" : " ") + quoteWord(formatValue(e, element));
      return s;
    }
    std::string operator()(const std::any&) const { return "(payload)"; }
  };
  return std::visit(Visitor{type}, value.data);
}

// The phrases are worded to follow "wants" and "is not" in parseValue's messages, as in "wants an
// integer, got nothing".
std::string describeType(const FieldType& type) {
  switch (type.kind) {
    case FieldKind::Int: return type.enumNames.empty() ? "an integer" : "an integer or a name";
    case FieldKind::Float: return "a number";
    case FieldKind::Bool: return "true or false";
    case FieldKind::String: return "a string";
    case FieldKind::Vector2: return "2 numbers";
    case FieldKind::Vector3: return "3 numbers";
    case FieldKind::Rgba: return "3 or 4 numbers";
    case FieldKind::Object: return "an object path or none";
    case FieldKind::Resource: return "a resource name or none";
    case FieldKind::Array: return "one word per element";
    case FieldKind::Payload: return "a value no script can write";
  }
  return "?";
}

bool parseValue(const FieldType& type, const ScriptArgs& words, engine::World& world, ValueUse use, Value& out,
                std::string& error) {
  // Kinds written as a single word fetch it through this; on null the error is already set, so the
  // caller just returns false.
  auto one = [&]() -> const ScriptWord* {
    if (words.size() == 1) return &words.front();
    error = words.empty() ? "wants " + describeType(type) + ", got nothing"
                          : "wants one word (" + describeType(type) + "), got " + std::to_string(words.size()) +
                                ": " + joined(words) + "; quote a value that holds blanks";
    return nullptr;
  };
  switch (type.kind) {
    case FieldKind::Int: {
      const ScriptWord* w = one();
      if (!w) return false;
      std::int64_t i;
      // Digits are tried before enum names, and a number is accepted even when no enum name stands
      // for it.
      if (parseInt(w->text, i)) {
        out = Value(i);
        return true;
      }
      for (const auto& [name, number] : type.enumNames)
        if (name == w->text) {
          out = Value(number);
          return true;
        }
      error = "\"" + w->text + "\" is not " + describeType(type);
      return false;
    }
    case FieldKind::Float: {
      const ScriptWord* w = one();
      if (!w) return false;
      double d;
      if (!parseFloat(w->text, d)) {
        error = "\"" + w->text + "\" is not a number";
        return false;
      }
      out = Value(d);
      return true;
    }
    case FieldKind::Bool: {
      const ScriptWord* w = one();
      if (!w) return false;
      bool b;
      if (!parseBool(w->text, b)) {
        error = "\"" + w->text + "\" is not true or false";
        return false;
      }
      out = Value(b);
      return true;
    }
    case FieldKind::String: {
      const ScriptWord* w = one();
      if (!w) return false;
      out = Value(w->text);
      return true;
    }
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Rgba: {
      std::vector<float> n;
      // The bounds come out as 2 to 2 for Vector2, 3 to 3 for Vector3 and 3 to 4 for a colour;
      // parseNumbers enforces them, so the indexing below stays in range. A colour of three
      // numbers gets alpha 1.
      const std::size_t min = type.kind == FieldKind::Vector2 ? 2 : 3;
      const std::size_t max = type.kind == FieldKind::Rgba ? 4 : min;
      if (!parseNumbers(words, min, max, n, error)) return false;
      if (type.kind == FieldKind::Vector2) out = Value(Vec2(n[0], n[1]));
      else if (type.kind == FieldKind::Vector3) out = Value(Vec3(n[0], n[1], n[2]));
      else out = Value(Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f));
      return true;
    }
    case FieldKind::Object: {
      const ScriptWord* w = one();
      if (!w) return false;
      // Only the bare word means an empty reference; a quoted "none" is looked up as an object of
      // that name.
      if (!w->quoted && w->text == "none") {
        out = Value(Ref<Object>());
        return true;
      }
      GameObject* found = world.find(w->text);
      if (!found) {
        error = "no object \"" + w->text + "\"";
        return false;
      }
      // The path names a game object, but the field may want something belonging to it; `resolve`
      // makes that step, and null means the object has no such thing.
      Object* target = type.resolve ? type.resolve(found) : found;
      if (!target) {
        error = "object \"" + w->text + "\" has no " + type.typeName;
        return false;
      }
      out = Value(target);
      return true;
    }
    case FieldKind::Resource: {
      const ScriptWord* w = one();
      if (!w) return false;
      if (!w->quoted && w->text == "none") {
        out = Value(std::shared_ptr<Resource>());
        return true;
      }
      // Nothing checks here that the resource exists, so a misspelt name in an expectation shows
      // up as a mismatch, not as a load error.
      if (use == ValueUse::Compare) {
        out = Value(std::shared_ptr<Resource>(std::make_shared<NamedResource>(type.typeName, w->text)));
        return true;
      }
      // A type's own loader goes first; the world's resources are asked by type name only when it
      // has none.
      auto loaded = type.load ? type.load(w->text) : world.resources().load(type.typeName, w->text);
      if (!loaded) {
        error = type.typeName + " \"" + w->text + "\" cannot be loaded";
        return false;
      }
      out = Value(std::move(loaded));
      return true;
    }
    case FieldKind::Array: {
      if (!type.element) {
        error = "the array's element type is unknown";
        return false;
      }
      Value::Array elements;
      for (std::size_t i = 0; i < words.size(); ++i) {
        Value e;
        std::string why;
        // Each element is parsed from a word list of its own, so a vector inside an array must be
        // one quoted word: "1 2" "3 4" gives two Vector2 elements. `out` is written only after
        // every element has parsed, and no words at all give an empty array.
        if (!parseValue(*type.element, ScriptArgs{words[i]}, world, use, e, why)) {
          error = "element " + std::to_string(i + 1) + ": " + why;
          return false;
        }
        elements.push_back(std::move(e));
      }
      out = Value(std::move(elements));
      return true;
    }
    case FieldKind::Payload: break;
  }
  // Reached by Payload, the one kind that breaks out of the switch instead of returning.
  error = "a " + type.typeName + " cannot be written in a script";
  return false;
}

bool sameValue(const Value& a, const Value& b) {
  // Lets a plain none match an empty reference or an empty resource, whichever side it is on. An
  // empty string or array does not count as empty here.
  auto empty = [](const Value& v) {
    if (v.isNone()) return true;
    if (auto* r = v.as<Ref<Object>>()) return !r->get();
    if (auto* p = v.as<std::shared_ptr<Resource>>()) return !*p;
    return false;
  };
  if (a.isNone() || b.isNone()) return empty(a) && empty(b);
  if (a.data.index() != b.data.index()) {
    // An integer and a number stand for each other (a float field set from "2").
    double x, y;
    // Only integers and floating-point numbers mix, so 2 equals 2.0, while a truth value never
    // equals a number.
    if ((a.as<std::int64_t>() || a.as<double>()) && (b.as<std::int64_t>() || b.as<double>()) &&
        engine::toDouble(a, x) && engine::toDouble(b, y))
      return sameFloat(x, y);
    return false;
  }
  // Both sides hold the same alternative by now, so each `other.as` below finds its type and can
  // be dereferenced.
  struct Visitor {
    const Value& other;
    // None was settled earlier; std::visit still needs an overload for it.
    bool operator()(std::monostate) const { return true; }
    // Two integers must match exactly; the tolerance applies only once a floating-point number is
    // involved.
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
      if (!v || !o) return !v && !o;
      return v->name() == o->name();
    }
    // Order and length count. Elements go back through sameValue, so an array of 2 matches an
    // array of 2.0.
    bool operator()(const Value::Array& v) const {
      const auto& o = *other.as<Value::Array>();
      if (v.size() != o.size()) return false;
      for (std::size_t i = 0; i < v.size(); ++i)
        if (!sameValue(v[i], o[i])) return false;
      return true;
    }
    // Payloads have no comparison, so one does not even equal itself.
    bool operator()(const std::any&) const { return false; }
  };
  return std::visit(Visitor{b}, a.data);
}

}  // namespace renovo::app
