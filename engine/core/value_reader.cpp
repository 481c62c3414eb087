/*
 * Turns values written as text words or as JSON into a typed Value, guided by a FieldType.
 * readText and readJson each switch on the kind and then share the helpers for integer and float
 * ranges, enum names, object references, resources and vectors, so both forms obey the same
 * limits. Arrays recurse once per element, and objects and resources are found through the
 * callbacks in ValueLookup. When a reader returns true it has set out; when it returns false it
 * has left out as it was and put the reason in error.
 */
#include "engine/core/value_reader.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

namespace renovo::engine {

using nlohmann::json;

namespace {

// A leading '+' is allowed once; from_chars takes only '-'.
bool dropPlus(std::string_view& text) {
  if (text.empty() || text.front() != '+') return true;
  text.remove_prefix(1);
  // After the plus a second sign is refused, or "+-5" would read as -5. A lone "+" fails too.
  return !text.empty() && text.front() != '-' && text.front() != '+';
}

// Keeps a well-formed number that is too large apart from text that is no number, since the two
// get different messages.
enum class Number { Ok, NotANumber, OutOfRange };

Number scanInt(std::string_view text, std::int64_t& out) {
  if (!dropPlus(text) || text.empty()) return Number::NotANumber;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Tested before the range, because from_chars consumes the digits of a number that is too large:
  // twenty nines pass here and are OutOfRange, while twenty nines and an x are NotANumber. Text
  // with no digits fails here as well, with end still at the start.
  if (end != text.data() + text.size()) return Number::NotANumber;
  if (ec == std::errc::result_out_of_range) return Number::OutOfRange;
  return ec == std::errc() ? Number::Ok : Number::NotANumber;
}

Number scanFloat(std::string_view text, double& out) {
  if (!dropPlus(text) || text.empty()) return Number::NotANumber;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (end != text.data() + text.size()) return Number::NotANumber;
  if (ec == std::errc::result_out_of_range) {
    // Too small reads as the nearest float (zero), as in JSON; too large is out of range.
    const double d = std::strtod(std::string(text).c_str(), nullptr);
    // from_chars gives one error code for both extremes, so the value from strtod tells them
    // apart: 1e-400 comes back as 0 and 1e400 as infinity.
    if (std::isinf(d)) return Number::OutOfRange;
    out = d;
    return Number::Ok;
  }
  if (ec != std::errc()) return Number::NotANumber;
  return std::isfinite(out) ? Number::Ok : Number::NotANumber;  // "inf" and "nan" are not numbers here
}

std::string intRange(const FieldType& t) {
  return "an integer from " + std::to_string(t.intMin) + " to " + std::to_string(t.intMax);
}

const char* const kFloatRange = " is out of range for a float";

// `shown` is the value as written, for the message.
bool fitInt(const FieldType& t, std::int64_t v, const std::string& shown, Value& out, std::string& error) {
  // Both limits are inclusive. With limits 0 and 255, the word 300 yields "300" is not an integer
  // from 0 to 255.
  if (v < t.intMin || v > t.intMax) {
    error = shown + " is not " + intRange(t);
    return false;
  }
  out = Value(v);
  return true;
}

bool fitFloat(const FieldType& t, double v, const std::string& shown, std::string& error) {
  // Checks and reports without storing, so the caller sets out, as a double or narrowed to float.
  if (std::isfinite(v) && std::abs(v) <= t.floatMax) return true;
  error = shown + kFloatRange;
  return false;
}

bool enumValue(const FieldType& t, const std::string& name, Value& out) {
  // The match is exact, case included, and the first one wins. No error is set on a miss, which
  // leaves the wording to the caller.
  for (const auto& [n, number] : t.enumNames)
    if (n == name) {
      out = Value(number);
      return true;
    }
  return false;
}

bool refValue(const FieldType& t, const std::string& path, const ValueLookup& lookup, Value& out,
              std::string& error) {
  // A missing callback is treated like an object that was not found.
  GameObject* found = lookup.object ? lookup.object(path) : nullptr;
  if (!found) {
    error = "no object \"" + path + "\"" + lookup.scope;
    return false;
  }
  // With no resolve the field takes the found object itself; otherwise resolve picks the target
  // from it, and null means the object lacks one of that type.
  Object* target = t.resolve ? t.resolve(found) : found;
  if (!target) {
    error = "object \"" + path + "\" has no " + t.typeName;
    return false;
  }
  out = Value(target);
  return true;
}

bool resourceValue(const FieldType& t, const std::string& name, const ValueLookup& lookup, Value& out,
                   std::string& error) {
  auto loaded = lookup.resource ? lookup.resource(t, name) : nullptr;
  if (!loaded) {
    error = t.typeName + " \"" + name + "\" cannot be loaded";
    return false;
  }
  out = Value(std::move(loaded));
  return true;
}

bool vectorValue(FieldKind kind, const std::vector<float>& n, Value& out) {
  // Indexes n unchecked, so the caller must have held the count to minNumbers and maxNumbers. A
  // colour of three numbers gets alpha 1.
  if (kind == FieldKind::Vector2) out = Value(Vec2(n[0], n[1]));
  else if (kind == FieldKind::Vector3) out = Value(Vec3(n[0], n[1], n[2]));
  else out = Value(Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f));
  return true;
}

std::size_t minNumbers(FieldKind kind) { return kind == FieldKind::Vector2 ? 2 : 3; }
std::size_t maxNumbers(FieldKind kind) { return kind == FieldKind::Rgba ? 4 : minNumbers(kind); }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// ---- text ----

std::string joined(const TextWords& words) {
  // Puts the quotes back around quoted words, so the message shows the words as they were written.
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : " ") + (w.quoted ? quoted(w.text) : w.text);
  return s;
}

bool textNumbers(const FieldType& t, const TextWords& words, std::vector<float>& out, std::string& error) {
  // Splits inside words too, so three words 1 2 3 and one quoted word "1 2 3" read the same. An
  // array of vectors depends on this, since readText passes one word per element.
  std::vector<std::string> parts;
  for (const auto& w : words) {
    std::istringstream in(w.text);
    for (std::string part; in >> part;) parts.push_back(part);
  }
  const std::size_t min = minNumbers(t.kind), max = maxNumbers(t.kind);
  if (parts.size() < min || parts.size() > max) {
    error = "wants " + (min == max ? std::to_string(min) : std::to_string(min) + " or " + std::to_string(max)) +
            " numbers, got " + std::to_string(parts.size());
    return false;
  }
  // t describes the whole vector, so the float limit comes from the type of one component.
  const FieldType component = FieldTraits<float>::type();
  for (const auto& p : parts) {
    double d = 0;
    const Number n = scanFloat(p, d);
    if (n == Number::NotANumber) {
      error = quoted(p) + " is not a number";
      return false;
    }
    if (n == Number::OutOfRange) {
      error = quoted(p) + kFloatRange;
      return false;
    }
    if (!fitFloat(component, d, quoted(p), error)) return false;
    out.push_back(static_cast<float>(d));
  }
  return true;
}

bool textScalar(const FieldType& t, const TextWord& w, const ValueLookup& lookup, Value& out, std::string& error) {
  switch (t.kind) {
    case FieldKind::Int: {
      std::int64_t i = 0;
      const Number n = scanInt(w.text, i);
      if (n == Number::Ok) return fitInt(t, i, quoted(w.text), out, error);
      if (n == Number::OutOfRange) {
        error = quoted(w.text) + " is not " + intRange(t);
        return false;
      }
      // Names come after numbers, so an enum name spelled like an integer would be read as the
      // integer.
      if (enumValue(t, w.text, out)) return true;
      error = quoted(w.text) + " is not " + describeType(t);
      return false;
    }
    case FieldKind::Float: {
      double d = 0;
      const Number n = scanFloat(w.text, d);
      if (n == Number::NotANumber) {
        error = quoted(w.text) + " is not a number";
        return false;
      }
      if (n == Number::OutOfRange) {
        error = quoted(w.text) + kFloatRange;
        return false;
      }
      if (!fitFloat(t, d, quoted(w.text), error)) return false;
      out = Value(d);
      return true;
    }
    case FieldKind::Bool: {
      bool b = false;
      if (!parseBool(w.text, b)) {
        error = quoted(w.text) + " is not true or false";
        return false;
      }
      out = Value(b);
      return true;
    }
    case FieldKind::String: out = Value(w.text); return true;
    case FieldKind::Object:
      if (!w.quoted && w.text == "none") {
        out = Value(Ref<Object>());
        return true;
      }
      return refValue(t, w.text, lookup, out, error);
    case FieldKind::Resource:
      if (!w.quoted && w.text == "none") {
        out = Value(std::shared_ptr<Resource>());
        return true;
      }
      return resourceValue(t, w.text, lookup, out, error);
    // Vectors, arrays and payloads are dealt with in readText and do not get this far.
    default: break;
  }
  error = "a " + t.typeName + " cannot be written as text";
  return false;
}

// ---- JSON ----

const char* jsonKind(FieldKind k) {
  switch (k) {
    case FieldKind::Int: return "an integer";
    case FieldKind::Float: return "a number";
    case FieldKind::Bool: return "true or false";
    case FieldKind::String: return "a string";
    case FieldKind::Vector2: return "an array of 2 numbers";
    case FieldKind::Vector3: return "an array of 3 numbers";
    case FieldKind::Rgba: return "an array of 3 or 4 numbers";
    case FieldKind::Object: return "{\"ref\": PATH} or null";
    case FieldKind::Resource: return "a resource name or null";
    case FieldKind::Array: return "an array";
    case FieldKind::Payload: return "nothing a file can hold";
  }
  return "?";
}

std::string jsonTypeName(const json& j) {
  // Names the {"ref": PATH} form as a reference, which type_name would just call an object.
  if (j.is_object() && j.contains("ref")) return "a reference";
  return j.type_name();
}

bool jsonInt(const FieldType& t, const json& j, Value& out, std::string& error) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    // JSON integers may be unsigned up to 64 bits. Above the signed maximum the cast below would
    // wrap: 9223372036854775808 would turn negative and could pass the range test.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      error = j.dump() + " is not " + intRange(t);
      return false;
    }
    return fitInt(t, static_cast<std::int64_t>(u), j.dump(), out, error);
  }
  return fitInt(t, j.get<std::int64_t>(), j.dump(), out, error);
}

}  // namespace

bool parseInt(std::string_view text, std::int64_t& out) { return scanInt(text, out) == Number::Ok; }

// out counts only when this returns true: for "inf" the scan writes infinity and then refuses it.
bool parseFloat(std::string_view text, double& out) { return scanFloat(text, out) == Number::Ok; }

bool parseBool(std::string_view text, bool& out) {
  // These four spellings are the whole set; "TRUE" and "1" fail.
  if (text == "true" || text == "True") out = true;
  else if (text == "false" || text == "False") out = false;
  else return false;
  return true;
}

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
    case FieldKind::Payload: return "a value no text can write";
  }
  return "?";
}

bool readText(const FieldType& type, const TextWords& words, const ValueLookup& lookup, Value& out,
              std::string& error) {
  // Vectors and arrays may take several words and are handled here; the kinds left after the
  // switch need exactly one.
  switch (type.kind) {
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Rgba: {
      std::vector<float> n;
      return textNumbers(type, words, n, error) && vectorValue(type.kind, n, out);
    }
    case FieldKind::Array: {
      if (!type.element) {
        error = "the array's element type is unknown";
        return false;
      }
      Value::Array elements;
      // One word makes one element, and no words make an empty array. The failure message counts
      // from 1, while readJson counts from 0.
      for (std::size_t i = 0; i < words.size(); ++i) {
        Value e;
        std::string why;
        if (!readText(*type.element, TextWords{words[i]}, lookup, e, why)) {
          error = "element " + std::to_string(i + 1) + ": " + why;
          return false;
        }
        elements.push_back(std::move(e));
      }
      out = Value(std::move(elements));
      return true;
    }
    case FieldKind::Payload:
      error = "a " + type.typeName + " cannot be written as text";
      return false;
    default: break;
  }
  if (words.size() != 1) {
    error = words.empty() ? "wants " + describeType(type) + ", got nothing"
                          : "wants one word (" + describeType(type) + "), got " + std::to_string(words.size()) +
                                ": " + joined(words) + "; quote a value that holds blanks";
    return false;
  }
  return textScalar(type, words.front(), lookup, out, error);
}

bool readJson(const FieldType& t, const json& v, const ValueLookup& lookup, Value& out, std::string& error) {
  auto wrong = [&] {
    error = std::string("expected ") + jsonKind(t.kind) + ", found " + jsonTypeName(v);
    return false;
  };
  switch (t.kind) {
    case FieldKind::Int:
      // A float is refused even when whole, so 3 is read and 3.0 is not. A string is accepted as
      // an enum name, but digits in quotes are not parsed.
      if (v.is_number_integer()) return jsonInt(t, v, out, error);
      if (v.is_string() && enumValue(t, v.get<std::string>(), out)) return true;
      return wrong();
    case FieldKind::Float:
      if (!v.is_number()) return wrong();
      if (!fitFloat(t, v.get<double>(), v.dump(), error)) return false;
      out = Value(v.get<double>());
      return true;
    case FieldKind::Bool:
      if (!v.is_boolean()) return wrong();
      out = Value(v.get<bool>());
      return true;
    case FieldKind::String:
      if (!v.is_string()) return wrong();
      out = Value(v.get<std::string>());
      return true;
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Rgba: {
      if (!v.is_array() || v.size() < minNumbers(t.kind) || v.size() > maxNumbers(t.kind)) return wrong();
      const FieldType component = FieldTraits<float>::type();
      std::vector<float> n;
      for (const auto& e : v) {
        if (!e.is_number()) return wrong();
        if (!fitFloat(component, e.get<double>(), e.dump(), error)) return false;
        n.push_back(e.get<float>());
      }
      return vectorValue(t.kind, n, out);
    }
    case FieldKind::Object:
      if (v.is_null()) {
        out = Value();
        return true;
      }
      // ref must be the sole key. contains is tested before the lookup because operator[] on a
      // const json requires the key to exist.
      if (!v.is_object() || v.size() != 1 || !v.contains("ref") || !v["ref"].is_string()) return wrong();
      return refValue(t, v["ref"].get<std::string>(), lookup, out, error);
    case FieldKind::Resource:
      if (v.is_null()) {
        out = Value(std::shared_ptr<Resource>());
        return true;
      }
      if (!v.is_string()) return wrong();
      return resourceValue(t, v.get<std::string>(), lookup, out, error);
    case FieldKind::Array: {
      if (!v.is_array() || !t.element) return wrong();
      Value::Array elements;
      for (std::size_t i = 0; i < v.size(); ++i) {
        Value e;
        std::string why;
        if (!readJson(*t.element, v[i], lookup, e, why)) {
          // Nested indices are joined into one path: an error at index 2 inside index 1 arrives
          // starting with "[2]: " and leaves starting with "[1][2]: ".
          error = "[" + std::to_string(i) + "]" + (why.starts_with('[') ? "" : ": ") + why;
          return false;
        }
        elements.push_back(std::move(e));
      }
      out = Value(std::move(elements));
      return true;
    }
    case FieldKind::Payload: break;
  }
  // A payload has no JSON form, so whatever was given ends here.
  return wrong();
}

}  // namespace renovo::engine
