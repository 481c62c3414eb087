#pragma once
// Text forms of field and argument values, as scripts write them and messages show them:
// numbers in their shortest form, truth values as True/False, vectors and colours as
// numbers separated by blanks, references as object paths, resources by name, `none`
// for an empty reference or resource, arrays as their elements.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/script_parser.hpp"
#include "platform/reflection.hpp"
#include "platform/value.hpp"

namespace renovo::engine {
class World;
}

namespace renovo::app {

// Floats within this of each other compare equal.
inline constexpr double kFloatTolerance = 0.0001;

// Whole words only: "12" but not "12a" or "1.5".
bool parseInt(std::string_view text, std::int64_t& out);
bool parseFloat(std::string_view text, double& out);
// true, false, True or False.
bool parseBool(std::string_view text, bool& out);

// The path an object, a transform or a component reads as; "none" for null.
std::string objectPath(const Object* object);

std::string formatValue(const Value& value, const FieldType* type = nullptr);

// For set: resources are loaded. For expect: a resource is only named, so comparing never
// loads anything.
enum class ValueUse { Assign, Compare };

// Reads `words` as a value of `type`. A vector or colour is one quoted word of numbers or
// one word per number; an array is one word per element; object paths are looked up in
// `world`. False, with `error` saying what does not fit, otherwise.
bool parseValue(const FieldType& type, const ScriptArgs& words, engine::World& world, ValueUse use, Value& out,
                std::string& error);

// Equal values; floats (also inside vectors and colours) within kFloatTolerance, references
// by their target, resources by name.
bool sameValue(const Value& a, const Value& b);

// What a type's values look like, for messages: "an integer", "3 numbers", ...
std::string describeType(const FieldType& type);

}  // namespace renovo::app
