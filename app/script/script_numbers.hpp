#pragma once
// The numbers in a script's words, read by the value reader's rules
// (engine/core/value_reader.hpp): decimal, an optional sign, finite. The `...Arg` forms
// fail the command with "\"WORD\" is not WHAT" when the word does not fit.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/script/script_runner.hpp"

namespace renovo::app {

// A whole number: "12", "+3", "-3"; not "1.5" or "12a".
bool readWhole(std::string_view text, std::int64_t& out);
// A whole number from 0: a count or an index.
bool readCount(std::string_view text, std::int64_t& out);
// A finite number.
bool readNumber(std::string_view text, double& out);
// A finite number that a float holds.
bool readFloat(std::string_view text, float& out);

std::int64_t countArg(const ScriptContext& ctx, const ScriptWord& word, const std::string& what = "a count");
std::int64_t wholeArg(const ScriptContext& ctx, const ScriptWord& word, std::int64_t min, std::int64_t max,
                      const std::string& what);
double numberArg(const ScriptContext& ctx, const ScriptWord& word, double min, double max, const std::string& what);
// A number that may be written as a fraction: 1/60 reads as what it says.
double fractionArg(const ScriptContext& ctx, const ScriptWord& word, const std::string& what);
float floatArg(const ScriptContext& ctx, const ScriptWord& word, const std::string& what);
// The range is checked on the float the word reads as.
float floatArg(const ScriptContext& ctx, const ScriptWord& word, float min, float max, const std::string& what);

}  // namespace renovo::app
