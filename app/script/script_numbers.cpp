/*
 * Turns script words into numbers in two layers. The read functions lean on the engine's value
 * reader, add checks for sign, finiteness and float range, and return false when the text does not
 * fit. The Arg functions wrap them, check the caller's range where there is one, and end the
 * command through notA, so they return only when the word fits.
 */
#include "app/script/script_numbers.hpp"

#include <cmath>
#include <limits>

#include "engine/core/value_reader.hpp"

namespace renovo::app {

namespace {
// Does not return, because fail throws; that is why fractionArg can end on a call to it without a
// return statement.
[[noreturn]] void notA(const ScriptContext& ctx, const ScriptWord& word, const std::string& what) {
  ctx.fail("\"" + word.text + "\" is not " + what);
}
}  // namespace

bool readWhole(std::string_view text, std::int64_t& out) { return engine::parseInt(text, out); }

// The sign is checked after parsing, so for "-3" the result is false although out already holds
// -3.
bool readCount(std::string_view text, std::int64_t& out) { return readWhole(text, out) && out >= 0; }

bool readNumber(std::string_view text, double& out) { return engine::parseFloat(text, out) && std::isfinite(out); }

bool readFloat(std::string_view text, float& out) {
  double d = 0;
  // The range check comes before the cast because converting a double beyond float's range is
  // undefined behaviour: "1e39" is a finite double but exceeds float's maximum of about 3.4e38.
  if (!readNumber(text, d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

std::int64_t countArg(const ScriptContext& ctx, const ScriptWord& word, const std::string& what) {
  std::int64_t n = 0;
  if (!readCount(word.text, n)) notA(ctx, word, what);
  return n;
}

std::int64_t wholeArg(const ScriptContext& ctx, const ScriptWord& word, std::int64_t min, std::int64_t max,
                      const std::string& what) {
  std::int64_t n = 0;
  // Both bounds are included, and n is compared only once the parse has succeeded.
  if (!readWhole(word.text, n) || n < min || n > max) notA(ctx, word, what);
  return n;
}

double numberArg(const ScriptContext& ctx, const ScriptWord& word, double min, double max, const std::string& what) {
  double d = 0;
  if (!readNumber(word.text, d) || d < min || d > max) notA(ctx, word, what);
  return d;
}

double fractionArg(const ScriptContext& ctx, const ScriptWord& word, const std::string& what) {
  double d = 0;
  // "1/60" splits at the first slash into 1 and 60 and gives about 0.0167. A word with a slash
  // does not fall back to the plain form, so "1/0" or "1/" ends at notA.
  if (const auto slash = word.text.find('/'); slash != std::string::npos) {
    double a = 0, b = 0;
    if (readNumber(std::string_view(word.text).substr(0, slash), a) &&
        readNumber(std::string_view(word.text).substr(slash + 1), b) && b != 0)
      return a / b;
  } else if (readNumber(word.text, d)) {
    return d;
  }
  notA(ctx, word, what);
}

float floatArg(const ScriptContext& ctx, const ScriptWord& word, const std::string& what) {
  float f = 0;
  if (!readFloat(word.text, f)) notA(ctx, word, what);
  return f;
}

float floatArg(const ScriptContext& ctx, const ScriptWord& word, float min, float max, const std::string& what) {
  // Rounding first matters at the bounds: as a double, 0.1 lies just below 0.1f and would miss a
  // minimum of 0.1f, while read as a float it equals it.
  const float f = floatArg(ctx, word, what);
  if (f < min || f > max) notA(ctx, word, what);
  return f;
}

}  // namespace renovo::app
