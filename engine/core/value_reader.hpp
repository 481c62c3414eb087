#pragma once
// Reads a field's or an operation argument's value by its type from the table: from the
// words of a script or a callback binding, and from a scene file's JSON. Both follow one
// set of rules:
//   - an integer is decimal with an optional sign ("12", "+3", "-3"), or an enumeration's
//     name; it must fit the field's type (32 bits unless the type says otherwise);
//   - a float is a decimal number ("0.5", "-2", "1e-3"), finite and within a float's range;
//   - a truth value is true or false (in text also True or False);
//   - vectors and colours are 2, 3 or 3-4 numbers under the float rule;
//   - a reference is an object path (text; an unquoted `none` is the empty one) or
//     {"ref": PATH} / null (JSON); a resource is its name, `none` or null.
// Nothing is narrowed: a number the field cannot hold is refused with a message.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/text_word.hpp"
#include "platform/reflection.hpp"
#include "platform/value.hpp"

namespace renovo::engine {

// Where references and resources are found; each reader of values brings its own.
struct ValueLookup {
  // The object a path names, or null.
  std::function<GameObject*(const std::string& path)> object;
  // Said after `no object "P"`, where the path was looked for (" in this file").
  std::string scope;
  // The named resource of the type's kind, or null when it cannot be loaded.
  std::function<std::shared_ptr<Resource>(const FieldType& type, const std::string& name)> resource;
};

// Whole words only: "12" and "+12" but not "12a", "1.5" or "0x5".
bool parseInt(std::string_view text, std::int64_t& out);
// Finite decimal numbers only: not "inf", "nan" or "1e400".
bool parseFloat(std::string_view text, double& out);
// true, false, True or False.
bool parseBool(std::string_view text, bool& out);

// What a type's values look like in text, for messages: "an integer", "3 numbers", ...
std::string describeType(const FieldType& type);

// A vector or colour is one word of numbers separated by blanks or one word per number; an
// array is one word per element; the rest are one word. False, with `error` saying what
// does not fit, otherwise.
bool readText(const FieldType& type, const TextWords& words, const ValueLookup& lookup, Value& out,
              std::string& error);

// The JSON form. An error inside an array starts with the element's index: "[2]: ...".
bool readJson(const FieldType& type, const nlohmann::json& json, const ValueLookup& lookup, Value& out,
              std::string& error);

}  // namespace renovo::engine
