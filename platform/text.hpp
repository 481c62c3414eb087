#pragma once
// The log's text forms of plain values: a float in its shortest round-trip form
// ("0.5", "-0.866", "10"), a truth value as "True" or "False".
#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

#include "platform/math.hpp"

namespace renovo {

inline std::string toText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) v = 0;  // no "-0"
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// A double that is exactly a float (every float field crosses the tables as one) reads
// as that float; only a value a float cannot hold shows its full double digits.
inline std::string toText(double v) {
  if (std::isnan(v) || std::isinf(v) || static_cast<double>(static_cast<float>(v)) == v)
    return toText(static_cast<float>(v));
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

inline std::string toText(bool v) { return v ? "True" : "False"; }
template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
std::string toText(I v) {
  return std::to_string(v);
}
// A string literal would otherwise read as a truth value.
std::string toText(const char*) = delete;

// Numbers separated by blanks: "1 0.5 -2".
inline std::string toText(const Vec2& v) { return toText(v.x) + " " + toText(v.y); }
inline std::string toText(const Vec3& v) { return toText(v.x) + " " + toText(v.y) + " " + toText(v.z); }
inline std::string toText(const Color& c) {
  return toText(c.r) + " " + toText(c.g) + " " + toText(c.b) + " " + toText(c.a);
}

}  // namespace renovo
