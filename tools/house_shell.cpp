#include "tools/house_shell.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace renovo::housegen {

namespace {

// A part that is only seen.
json shape(const std::string& name, double cx, double cy, double cz, double sx, double sy, double sz,
           const std::string& mat, double pitch = 0, double roll = 0) {
  json o{{"name", name}, {"position", vec(cx, cy, cz)}};
  if (pitch != 0 || roll != 0) o["euler"] = vec(pitch, 0, roll);
  o["scale"] = vec(sx, sy, sz);
  o["components"] = json::array({component("MeshRenderer", look(mat))});
  return o;
}

}  // namespace

HouseShell::HouseShell(const json& plan, const json& materials, const std::vector<Room>& rooms,
                       const std::vector<Opening>& openings, double thick, double height)
    : plan_(plan), materials_(materials), rooms_(rooms), openings_(openings), thick_(thick), height_(height) {}

std::vector<double> HouseShell::footprint() const {
  double x0 = rooms_[0].x0, z0 = rooms_[0].z0, x1 = rooms_[0].x1, z1 = rooms_[0].z1;
  for (const Room& r : rooms_)
    x0 = std::min(x0, r.x0), z0 = std::min(z0, r.z0), x1 = std::max(x1, r.x1), z1 = std::max(z1, r.z1);
  return {x0 - thick_, z0 - thick_, x1 + thick_, z1 + thick_};
}

// A pitched roof over the footprint, its ridge along the longer side: two tiled slopes
// reaching past the walls as eaves, fascia boards along their edges, a ridge cap, and
// gables boarded in courses thin enough for the slopes' thickness to hide their steps.
json HouseShell::roof() const {
  const json r = plan_.value("roof", json::object());
  if (!r.is_object()) bad("roof", "must be an object");
  const double rise = number(r, "rise", "roof", 2.6), eave = number(r, "overhang", "roof", 0.5);
  const double verge = number(r, "verge", "roof", 0.3), th = number(r, "thickness", "roof", 0.18);
  if (!(rise > 0.2) || eave < 0 || verge < 0 || !(th > 0.02))
    bad("roof", "needs a positive rise, overhangs and thickness");
  const std::string tiles = text(r, "material", "roof", "roof_tiles"),
                    gable = text(r, "gable", "roof", materialFor(materials_, "fence", "wood"));
  const std::string trim = text(r, "trim", "roof", "trim_white");
  const auto f = footprint();
  const bool alongX = f[2] - f[0] >= f[3] - f[1];
  // u runs along the ridge, v across it; `at` maps them back to the world.
  const double u0 = alongX ? f[0] : f[1], u1 = alongX ? f[2] : f[3], v0 = alongX ? f[1] : f[0],
               v1 = alongX ? f[3] : f[2];
  const double um = (u0 + u1) / 2, vm = (v0 + v1) / 2, half = (v1 - v0) / 2, len = u1 - u0 + 2 * verge;
  const double base = height_, slope = std::atan2(rise, half), deg = slope * 180 / std::numbers::pi;
  auto put = [&](const std::string& name, double u, double y, double v, double su, double sy, double sv,
                 const std::string& mat, double tilt) {
    // Tilting about the ridge: +tilt lifts the +v edge.
    return alongX ? shape(name, u, y, v, su, sy, sv, mat, -tilt, 0) : shape(name, v, y, u, sv, sy, su, mat, 0, tilt);
  };
  json parts = json::array();
  const double run = half + eave, span = run / std::cos(slope);
  for (int sideSign : {-1, 1}) {
    // The underside runs from the eave's edge up to the ridge; the slab sits on it.
    const double edgeV = vm + sideSign * run, edgeY = base - eave * std::tan(slope);
    const double midV = (edgeV + vm) / 2 - sideSign * std::sin(slope) * th / 2;
    const double midY = (edgeY + base + rise) / 2 + std::cos(slope) * th / 2;
    const char* label = sideSign < 0 ? (alongX ? "South" : "West") : (alongX ? "North" : "East");
    parts.push_back(put(std::string("Slope ") + label, um, midY, midV, len, th, span, tiles, -sideSign * deg));
    const double fasciaV = edgeV + sideSign * 0.02;
    parts.push_back(put(std::string("Fascia ") + label, um, edgeY + 0.02, fasciaV, len, 0.22, 0.04, trim, 0));
  }
  const double cap = 0.22;
  parts.push_back(put("Ridge", um, base + rise + th / std::cos(slope) - cap * 0.2, vm, len + 0.04, cap, cap, trim, 0));
  parts.back()["euler"] = alongX ? vec(45, 0, 0) : vec(0, 0, 45);
  // Courses no taller than the slope's vertical thickness, each as wide as the gable at
  // its foot, so that its upper corners stay inside the slab.
  const int courses = static_cast<int>(std::ceil(rise / (0.9 * th / std::cos(slope))));
  const double course = rise / courses;
  for (int end : {0, 1}) {
    const double u = end == 0 ? u0 + thick_ / 2 : u1 - thick_ / 2;
    for (int i = 0; i < courses; ++i) {
      const double y = base + i * course, width = 2 * half * (1 - i * course / rise);
      parts.push_back(put("Gable " + std::to_string(end + 1) + " " + std::to_string(i + 1), u, y + course / 2, vm,
                          thick_, course, width, gable, 0));
    }
  }
  return json{{"name", "Roof"}, {"children", parts}};
}

// A board along the foot of every inside wall, stopping at doorways and their frames
// (the casings of doorCasings() for slots and arches).
json HouseShell::skirting() const {
  const json s = plan_.value("skirting", json::object());
  if (!s.is_object()) bad("skirting", "must be an object");
  const double h = number(s, "height", "skirting", 0.1), d = number(s, "depth", "skirting", 0.02);
  const std::string mat = text(s, "material", "skirting", "trim_white");
  if (!(h > 0) || !(d > 0)) bad("skirting", "needs a positive height and depth");
  json boards = json::array();
  for (const Room& r : rooms_) {
    for (const Side& side : sides(r, thick_)) {
      // Along x the board runs between the end walls' faces; along z it stops at the
      // boards that run along x.
      double a = side.alongX ? r.x0 + thick_ : r.z0 + thick_ + d, b = side.alongX ? r.x1 - thick_ : r.z1 - thick_ - d;
      std::vector<std::pair<double, double>> gaps;
      for (const Opening& o : openings_)
        if (hits(o, side) && o.bottom < kEps) {
          const double frame = o.kind == "door" ? 0.08 : 0.07;  // its jambs, or the casings
          gaps.emplace_back(o.from - frame, o.to + frame);
        }
      std::sort(gaps.begin(), gaps.end());
      std::vector<std::pair<double, double>> runs;
      for (const auto& [from, to] : gaps) {
        if (from - a > kEps) runs.emplace_back(a, from);
        a = std::max(a, to);
      }
      if (b - a > kEps) runs.emplace_back(a, b);
      const double across = side.line + side.inward * (thick_ + d / 2);
      for (size_t i = 0; i < runs.size(); ++i) {
        const double mid = (runs[i].first + runs[i].second) / 2, l = runs[i].second - runs[i].first;
        const std::string name = r.name + " " + side.label + " " + std::to_string(i + 1);
        boards.push_back(side.alongX ? shape(name, mid, h / 2, across, l, h, d, mat)
                                     : shape(name, across, h / 2, mid, d, h, l, mat));
      }
    }
  }
  return json{{"name", "Skirting"}, {"children", boards}};
}

// Flags from the garden's edge to the door the plan names, square out from its wall.
json HouseShell::gardenPath() const {
  const json p = plan_.value("path", json::object());
  if (!p.is_object()) bad("path", "must be an object");
  const std::string to = text(p, "to", "path", "Front Door");
  const Opening* door = nullptr;
  for (const Opening& o : openings_)
    if (o.name == to) door = &o;
  if (!door) bad("path", "no opening named \"" + to + "\"");
  const double width = number(p, "width", "path", 1.2), step = number(p, "flag", "path", 0.6),
               gap = number(p, "gap", "path", 0.08);
  const std::string mat = text(p, "material", "path", "path_stone");
  if (!(width > 0.2) || !(step > 0.1) || gap < 0) bad("path", "needs a width, flag length and gap that make flags");
  const json& g = plan_.value("garden", json::object());
  auto mn = numbers(g, "min", 2, "garden", std::vector<double>{-15, -12});
  auto mx = numbers(g, "max", 2, "garden", std::vector<double>{15, 15});
  // From the outside face of the door's wall to the fence beyond it.
  const double mid = (door->from + door->to) / 2, dir = outward(*door, "path");
  const double edge = door->alongX ? (dir < 0 ? mn[1] : mx[1]) : (dir < 0 ? mn[0] : mx[0]);
  const double start = door->line + dir * thick_, length = std::fabs(edge - start);
  json flags = json::array();
  const int n = std::max(1, static_cast<int>(std::floor(length / (step + gap))));
  const double pitch = length / n;
  for (int i = 0; i < n; ++i) {
    const double c = start + dir * (pitch * i + pitch / 2), l = pitch - gap;
    const std::string name = "Flag " + std::to_string(i + 1);
    flags.push_back(door->alongX ? shape(name, mid, -0.005, c, width, 0.03, l, mat)
                                 : shape(name, c, -0.005, mid, l, 0.03, width, mat));
  }
  return json{{"name", "Garden Path"}, {"children", flags}};
}

// Casings round the doorways that have no door of their own (slots and arches), through
// the wall and a little proud of both faces, reaching just into the opening.
json HouseShell::doorCasings() const {
  json parts = json::array();
  const std::string wood = materialFor(materials_, "frame", "wood");
  const double bar = 0.07, depth = 2 * thick_ + 0.04;
  for (const Opening& o : openings_) {
    if (o.kind != "slot" && o.kind != "arch") continue;
    const double mid = (o.from + o.to) / 2, h = o.top - o.bottom, w = o.to - o.from + 2 * bar;
    const std::string label = o.name.empty() ? "Arch" : o.name;
    auto put = [&](const std::string& name, double along, double y, double len, double tall) {
      parts.push_back(o.alongX ? shape(label + " " + name, along, y, o.line, len, tall, depth, wood)
                               : shape(label + " " + name, o.line, y, along, depth, tall, len, wood));
    };
    // A centimetre into the opening, so that no face of a casing lies in the plane of
    // the wall's own jamb (the two would fight over the same pixels).
    const double lip = 0.01;
    put("Casing Left", o.from - bar / 2 + lip, o.bottom + h / 2, bar, h);
    put("Casing Right", o.to + bar / 2 - lip, o.bottom + h / 2, bar, h);
    put("Casing Top", mid, o.top + bar / 2 - lip, w, bar);
  }
  return json{{"name", "Door Casings"}, {"children", parts}};
}

double HouseShell::outward(const Opening& o, const std::string& where) const {
  std::vector<double> inwards;
  for (const Room& r : rooms_)
    for (const Side& s : sides(r, thick_))
      if (hits(o, s)) inwards.push_back(s.inward);
  if (inwards.size() != 1) bad(where, "\"" + o.name + "\" is not in an outside wall");
  return -inwards[0];
}

// The fence's posts, its lower rail and a gate where the path meets it; the top rails,
// which stop the player, are the "Fence" sides of Exterior.
json HouseShell::gardenFence() const {
  const json& g = plan_.value("garden", json::object());
  auto mn = numbers(g, "min", 2, "garden", std::vector<double>{-15, -12});
  auto mx = numbers(g, "max", 2, "garden", std::vector<double>{15, 15});
  const std::string wood = materialFor(materials_, "fence", "wood");
  const double post = 0.12, postH = 1.2, every = 2.5, low = 0.4;
  json parts = json::array();
  auto line = [&](const std::string& label, bool alongX, double at, double from, double to) {
    const int n = std::max(1, static_cast<int>(std::round((to - from) / every)));
    // Corners get their post from the sides along x.
    for (int i = alongX ? 0 : 1; i <= (alongX ? n : n - 1); ++i) {
      const double c = from + (to - from) * i / n;
      const std::string name = label + " Post " + std::to_string(i + 1);
      parts.push_back(alongX ? shape(name, c, postH / 2, at, post, postH, post, wood)
                             : shape(name, at, postH / 2, c, post, postH, post, wood));
    }
    const double l = to - from, m = (from + to) / 2;
    parts.push_back(alongX ? shape(label + " Rail", m, low, at, l, kRail, kRailDepth, wood)
                           : shape(label + " Rail", at, low, m, kRailDepth, kRail, l, wood));
  };
  line("South", true, mn[1], mn[0], mx[0]);
  line("North", true, mx[1], mn[0], mx[0]);
  line("West", false, mn[0], mn[1], mx[1]);
  line("East", false, mx[0], mn[1], mx[1]);
  // The gate: a picket leaf between two taller posts, where the path reaches the fence.
  const json p = plan_.value("path", json::object());
  if (p.is_object()) {
    const std::string to = p.value("to", "Front Door");
    for (const Opening& o : openings_) {
      if (o.name != to || !o.alongX) continue;
      const double width = number(p, "width", "path", 1.2) + 0.2, mid = (o.from + o.to) / 2, out = outward(o, "path");
      const double z = out < 0 ? mn[1] : mx[1], face = z - out * 0.06;
      for (int s : {-1, 1})
        parts.push_back(
            shape(s < 0 ? "Gate Post Left" : "Gate Post Right", mid + s * width / 2, 0.75, z, 0.16, 1.5, 0.16, wood));
      const int pickets = 6;
      for (int i = 0; i < pickets; ++i) {
        const double x = mid - width / 2 + width * (i + 0.5) / pickets;
        parts.push_back(
            shape("Gate Picket " + std::to_string(i + 1), x, 0.6, face, width / pickets - 0.05, 1.0, 0.03, wood));
      }
      parts.push_back(shape("Gate Brace", mid, 0.3, face - out * 0.03, width - 0.1, 0.08, 0.03, wood));
      parts.push_back(shape("Gate Top", mid, 0.95, face - out * 0.03, width - 0.1, 0.08, 0.03, wood));
    }
  }
  return json{{"name", "Garden Fence"}, {"children", parts}};
}

// The sky the renderer draws behind everything: colours from the plan.
json HouseShell::sky() const {
  const json s = plan_.value("sky", json::object());
  if (!s.is_object()) bad("sky", "must be an object");
  json fields = json::object();
  for (const char* key : {"zenith", "horizon", "ground"})
    if (s.contains(key)) {
      auto c = numbers(s, key, 4, "sky");
      fields[key] = json::array({c[0], c[1], c[2], c[3]});
    }
  return json{{"name", "Sky"}, {"components", json::array({component("Sky", fields)})}};
}

// A shower in a corner of the plan's choosing: a tray, two glass screens, the riser and
// its head. Seen only, like the rest of the shell: the house's fittings are its items.
json HouseShell::shower() const {
  const json& p = plan_["shower"];
  const auto mn = numbers(p, "min", 2, "shower"), mx = numbers(p, "max", 2, "shower");
  const double cx = (mn[0] + mx[0]) / 2, cz = (mn[1] + mx[1]) / 2, sx = mx[0] - mn[0], sz = mx[1] - mn[1];
  const double wallX = mn[0] + 0.05;  // the riser stands against the wall at the low x side
  const std::string tray = text(p, "tray", "shower", "porcelain"), glass = text(p, "glass", "shower", "glass"),
                    metal = text(p, "metal", "shower", "chrome");
  json parts = json::array({shape("Tray", cx, 0.04, cz, sx, 0.08, sz, tray),
                            shape("Screen Front", cx, 1.06, mn[1] + 0.01, sx, 1.9, 0.02, glass),
                            shape("Screen Side", mx[0] - 0.01, 1.06, cz, 0.02, 1.9, sz - 0.02, glass),
                            shape("Riser", wallX, 1.5, cz, 0.03, 1.0, 0.03, metal),
                            shape("Arm", wallX + 0.07, 2.0, cz, 0.14, 0.02, 0.02, metal),
                            shape("Head", wallX + 0.16, 1.98, cz, 0.2, 0.03, 0.2, metal)});
  return json{{"name", "Shower"}, {"children", parts}};
}

std::vector<json> HouseShell::parts() const {
  std::vector<json> parts{roof(), skirting(), doorCasings(), gardenPath(), gardenFence(), sky()};
  if (plan_.contains("shower")) parts.push_back(shower());
  return parts;
}

}  // namespace renovo::housegen
