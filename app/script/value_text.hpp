#pragma once
// Text forms of field and argument values, as scripts write them and messages show them:
// numbers in their shortest form, truth values as True/False, vectors and colours as
// numbers separated by blanks, references as object paths, resources by name, `none`
// for an empty reference or resource, arrays as their elements.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/script/script_parser.hpp"
#include "engine/core/value_reader.hpp"
#include "platform/reflection.hpp"
#include "platform/value.hpp"

namespace renovo::engine {
class World;
}

namespace renovo::app {

// Floats within this of each other compare equal.
inline constexpr double kFloatTolerance = 0.0001;

// The path an object, a transform or a component reads as; "none" for null.
std::string objectPath(const Object* object);

std::string formatValue(const Value& value, const FieldType* type = nullptr);

// For set: resources are loaded. For expect: a resource is only named, so comparing never
// loads anything.
enum class ValueUse { Assign, Compare };

// Object paths as `world` finds them; resources loaded, or only named for comparing.
engine::ValueLookup valueLookup(engine::World& world, ValueUse use);

// Reads `words` as a value of `type` by the value reader's rules (engine/core/value_reader.hpp);
// object paths are looked up in `world`. False, with `error` saying what does not fit.
bool parseValue(const FieldType& type, const ScriptArgs& words, engine::World& world, ValueUse use, Value& out,
                std::string& error);

// Equal values; floats (also inside vectors and colours) within kFloatTolerance, references
// by their target, resources by name.
bool sameValue(const Value& a, const Value& b);

}  // namespace renovo::app
