#pragma once
// What the house generator's parts share: reading the plan's values (each refusal names
// where in the plan it is), writing scene values, and the rooms and openings read from it.
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace renovo::housegen {

using nlohmann::json;

constexpr double kEps = 1e-4;

struct PlanError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] inline void bad(const std::string& where, const std::string& what) {
  throw PlanError(where + ": " + what);
}

// Four decimals are more than a house needs, and keep 2.9999999 out of the scene.
inline double tidy(double v) {
  const double r = std::round(v * 10000) / 10000;
  return r == 0 ? 0 : r;
}
inline json vec(double x, double y, double z) { return json::array({tidy(x), tidy(y), tidy(z)}); }

inline double number(const json& j, const char* key, const std::string& where, std::optional<double> fallback = {}) {
  if (!j.contains(key)) {
    if (fallback) return *fallback;
    bad(where, std::string("needs \"") + key + "\"");
  }
  if (!j[key].is_number()) bad(where, std::string("\"") + key + "\" must be a number");
  return j[key].get<double>();
}
inline std::string text(const json& j, const char* key, const std::string& where,
                        std::optional<std::string> fallback = {}) {
  if (!j.contains(key)) {
    if (fallback) return *fallback;
    bad(where, std::string("needs \"") + key + "\"");
  }
  if (!j[key].is_string()) bad(where, std::string("\"") + key + "\" must be a string");
  return j[key].get<std::string>();
}
inline std::vector<double> numbers(const json& j, const char* key, size_t count, const std::string& where,
                                   std::optional<std::vector<double>> fallback = {}) {
  if (!j.contains(key)) {
    if (fallback) return *fallback;
    bad(where, std::string("needs \"") + key + "\"");
  }
  const json& v = j[key];
  if (!v.is_array() || v.size() != count)
    bad(where, std::string("\"") + key + "\" must be " + std::to_string(count) + " numbers");
  std::vector<double> out;
  for (const json& e : v) {
    if (!e.is_number()) bad(where, std::string("\"") + key + "\" must be " + std::to_string(count) + " numbers");
    out.push_back(e.get<double>());
  }
  return out;
}

inline json component(const std::string& cls, json fields = nullptr) {
  json c{{"class", cls}};
  if (!fields.is_null() && !fields.empty()) c["fields"] = std::move(fields);
  return c;
}
inline json look(const std::string& material) { return json{{"mesh", "box"}, {"material", material}}; }

// A material the plan's "materials" names for `role`, else `fallback`.
inline std::string materialFor(const json& materials, const char* role, const char* fallback) {
  return materials.contains(role) && materials[role].is_string() ? materials[role].get<std::string>() : fallback;
}

struct Room {
  std::string name;
  double x0, z0, x1, z1;
  std::string floorMaterial, wallMaterial, floorText, wallText;
};

// A hole in the wall lines at one x (or z), over a span along the line, between two heights.
struct Opening {
  std::string kind, name;
  bool alongX;  // the wall line runs along x (a fixed z)
  double line, from, to, bottom, top;
  json plan;  // its own entry of the plan, for the settings its kind reads
};

// One side of a room: a line segment along x (fixed z) or along z (fixed x).
struct Side {
  std::string label;
  bool alongX;
  double line, a, b;
  double inward;  // +1 or -1: which way the room lies from the line
};

// A room's four sides; the walls along z stop short of the corners, which those along x hold.
inline std::vector<Side> sides(const Room& r, double thick) {
  const double t = thick;
  return {{"South", true, r.z0, r.x0, r.x1, 1},
          {"East", false, r.x1, r.z0 + t, r.z1 - t, -1},
          {"North", true, r.z1, r.x0, r.x1, -1},
          {"West", false, r.x0, r.z0 + t, r.z1 - t, 1}};
}
inline bool hits(const Opening& o, const Side& s) {
  return o.alongX == s.alongX && std::fabs(o.line - s.line) < kEps && o.from >= s.a - kEps && o.to <= s.b + kEps;
}

// The fence's rails: the sides of the plot are its top rails, the shell adds the lower one.
constexpr double kRailTop = 1.05, kRail = 0.09, kRailDepth = 0.05;

}  // namespace renovo::housegen
