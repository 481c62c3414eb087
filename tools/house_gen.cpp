// Turns the house plan (content/house/plan.json) into the game scene file: rooms with floor,
// ceiling and wall surfaces cut around their openings, the facade, the garden, doors,
// windows with curtains and the items that stand in the rooms, on top of the screen, player
// and controllers that the plan's base file holds.
//
//   renovo_housegen PLAN OUT [BACKDROP]
//
// BACKDROP, when given, receives the same house as a template of plain meshes (no tags,
// layers, colliders or behaviours), for scenes that only show it, as the main menu does.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/catalogue_panels.hpp"
#include "tools/house_plan.hpp"
#include "tools/house_shell.hpp"
#include "tools/light_bake.hpp"

using nlohmann::json;

namespace {

using namespace renovo::housegen;

json readJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw PlanError(path.string() + ": cannot be opened");
  try {
    return json::parse(in);
  } catch (const json::parse_error& e) {
    throw PlanError(path.string() + ": not valid JSON: " + e.what());
  }
}

json pathRef(const std::string& path) { return json{{"ref", path}}; }


// An axis-aligned box of the given size centred at `centre`.
json box(const std::string& name, const std::string& tag, double cx, double cy, double cz, double sx, double sy,
         double sz, json renderer) {
  json o{{"name", name}};
  if (!tag.empty()) o["tag"] = tag;
  o["position"] = vec(cx, cy, cz);
  o["scale"] = vec(sx, sy, sz);
  o["components"] = json::array({component("MeshRenderer", std::move(renderer)), component("BoxCollider")});
  return o;
}
json describe(const std::string& description, json more = json::object()) {
  more["itemDescription"] = description;
  return component("Interactable_Item", std::move(more));
}

// The layer placement treats as table-top items'.
constexpr int kTableTopLayer = 16;

class HouseBuilder {
 public:
  HouseBuilder(json plan, std::filesystem::path planDir) : plan_(std::move(plan)), dir_(std::move(planDir)) {}

  json build() {
    if (!plan_.is_object()) bad("plan", "must be a JSON object");
    height_ = number(plan_, "height", "plan", 3.0);
    thick_ = number(plan_, "thickness", "plan", 0.1);
    materials_ = plan_.value("materials", json::object());
    readRooms();
    readOpenings();

    json rooms = json::array();
    for (const Room& r : rooms_) rooms.push_back(roomObject(r));
    json generated = rooms;
    generated.push_back(exterior());
    generated.push_back(houseItems());
    for (json& o : openingObjects()) generated.push_back(std::move(o));
    if (plan_.contains("delivery")) generated.push_back(deliverySpot());
    generated.push_back(roomPortals());
    for (json& o : shell().parts()) generated.push_back(std::move(o));
    backdrop_ = json::array();
    // The house's items stay even with nothing to show: the save counts them by place.
    for (const json& o : generated)
      if (json plain = plainMeshes(o, o.value("name", "") == "House" ? 2 : -1); !plain.is_null())
        backdrop_.push_back(std::move(plain));
    backdrop_.push_back(shell().sky());

    json base = readJsonFile(dir_ / text(plan_, "base", "plan"));
    if (!base.is_object() || !base.contains("objects") || !base["objects"].is_array())
      bad("base", "expected an object with an \"objects\" array");
    json objects = json::array();
    bool placed = false;
    for (json& o : base["objects"]) {
      if (o.is_object() && o.contains("generate")) {
        for (json& g : generated) objects.push_back(g);
        placed = true;
      } else {
        objects.push_back(o);
      }
    }
    if (!placed) bad("base", "has no {\"generate\": \"house\"} entry to put the house in");
    json* refs = findComponent(objects, "References");
    if (!refs) bad("base", "has no References component");
    json& fields = (*refs)["fields"];
    fields["walls"] = walls_;
    fields["floors"] = floors_;
    fields["house"] = pathRef("House");
    if (plan_.contains("catalogues")) {
      try {
        renovo::housegen::expandCatalogues(objects, plan_["catalogues"], dir_ / text(plan_, "content", "plan", ".."), fields);
      } catch (const renovo::housegen::CatalogueError& e) {
        throw PlanError(e.what());
      }
    }
    if (json* progress = findComponent(objects, "House_Progress")) roomJobs((*progress)["fields"]);
    if (plan_.contains("references")) {
      if (!plan_["references"].is_object()) bad("plan", "\"references\" must map References fields to values");
      for (auto& [k, v] : plan_["references"].items()) fields[k] = v;
    }
    return json{{"objects", objects}};
  }

  // The house as a template for scenes that only look at it; valid after build().
  json backdrop() const {
    return json{{"object", {{"name", "House Backdrop"}, {"children", backdrop_}}}};
  }

 private:
  // An object with only its shape and look kept; null when nothing of it would be seen,
  // unless it lies `keepDepth` levels down.
  static json plainMeshes(const json& o, int keepDepth = -1) {
    json out = json::object();
    for (const char* key : {"name", "position", "euler", "scale", "active"})
      if (o.contains(key)) out[key] = o[key];
    json components = json::array();
    for (const json& c : o.value("components", json::array()))
      if (c.value("class", "") == "MeshRenderer") components.push_back(c);
    json children = json::array();
    for (const json& c : o.value("children", json::array()))
      if (json plain = plainMeshes(c, keepDepth - 1); !plain.is_null()) children.push_back(std::move(plain));
    if (components.empty() && children.empty()) return keepDepth == 0 ? out : nullptr;
    if (!components.empty()) out["components"] = components;
    if (!children.empty()) out["children"] = children;
    return out;
  }

  std::string material(const char* role, const char* fallback) const { return materialFor(materials_, role, fallback); }

  void readRooms() {
    if (!plan_.contains("rooms") || !plan_["rooms"].is_array() || plan_["rooms"].empty())
      bad("plan", "needs a \"rooms\" array");
    for (size_t i = 0; i < plan_["rooms"].size(); ++i) {
      const json& j = plan_["rooms"][i];
      const std::string where = "rooms[" + std::to_string(i) + "]";
      if (!j.is_object()) bad(where, "must be an object");
      Room r;
      r.name = text(j, "name", where);
      auto mn = numbers(j, "min", 2, where), mx = numbers(j, "max", 2, where);
      r.x0 = mn[0], r.z0 = mn[1], r.x1 = mx[0], r.z1 = mx[1];
      if (!(r.x1 - r.x0 > 2 * thick_) || !(r.z1 - r.z0 > 2 * thick_)) bad(where, "\"max\" must lie beyond \"min\" on both axes");
      r.floorMaterial = text(j, "floor", where);
      r.wallMaterial = text(j, "wall", where);
      r.floorText = text(j, "floorText", where, "Bare floor");
      r.wallText = text(j, "wallText", where, "Bare wall");
      for (const Room& o : rooms_)
        if (o.name == r.name) bad(where, "a second room named \"" + r.name + "\"");
      rooms_.push_back(r);
    }
  }

  void readOpenings() {
    const json list = plan_.value("openings", json::array());
    for (size_t i = 0; i < list.size(); ++i) {
      const json& j = list[i];
      const std::string where = "openings[" + std::to_string(i) + "]";
      Opening o;
      o.plan = j;
      o.kind = text(j, "kind", where);
      if (o.kind != "door" && o.kind != "window" && o.kind != "arch" && o.kind != "slot")
        bad(where, "\"kind\" must be door, window, arch or slot");
      o.name = text(j, "name", where, o.kind == "arch" ? "" : std::optional<std::string>{});
      if (j.contains("x") == j.contains("z")) bad(where, "needs exactly one of \"x\" (a wall along z) or \"z\" (a wall along x)");
      o.alongX = j.contains("z");
      o.line = number(j, o.alongX ? "z" : "x", where);
      auto span = numbers(j, "span", 2, where);
      o.from = std::min(span[0], span[1]);
      o.to = std::max(span[0], span[1]);
      const bool window = o.kind == "window";
      o.bottom = number(j, "sill", where, window ? 0.9 : 0.0);
      o.top = number(j, "top", where, window ? 2.1 : 2.2);
      if (!(o.to - o.from > 0.2) || !(o.top > o.bottom) || o.top >= height_) bad(where, "is too small or reaches the ceiling");
      bool onWall = false;
      for (const Room& r : rooms_)
        for (const Side& s : sides(r)) onWall = onWall || (hits(o, s));
      if (!onWall) bad(where, "lies on no room's wall");
      openings_.push_back(o);
    }
  }

  std::vector<Side> sides(const Room& r) const { return renovo::housegen::sides(r, thick_); }

  // Pieces of a side around its openings, as (a, b, bottom, top) rectangles on the wall.
  struct Piece {
    double a, b, bottom, top;
  };
  std::vector<Piece> cut(const Side& s) const {
    std::vector<const Opening*> holes;
    for (const Opening& o : openings_)
      if (hits(o, s)) holes.push_back(&o);
    std::sort(holes.begin(), holes.end(), [](const Opening* l, const Opening* r) { return l->from < r->from; });
    std::vector<Piece> out;
    double at = s.a;
    for (const Opening* h : holes) {
      if (h->from - at > kEps) out.push_back({at, h->from, 0, height_});
      if (h->bottom > kEps) out.push_back({h->from, h->to, 0, h->bottom});
      out.push_back({h->from, h->to, h->top, height_});
      at = h->to;
    }
    if (s.b - at > kEps) out.push_back({at, s.b, 0, height_});
    return out;
  }

  // Whether the other rooms' sides cover this side's whole length from beyond the line.
  bool covered(const Room& self, const Side& s) const {
    double total = 0;
    for (const Room& r : rooms_) {
      if (&r == &self) continue;
      for (const Side& o : sides(r))
        if (o.alongX == s.alongX && std::fabs(o.line - s.line) < kEps && o.inward == -s.inward)
          total += std::max(0.0, std::min(o.b, s.b) - std::max(o.a, s.a));
    }
    return total >= (s.b - s.a) - 2 * thick_ - kEps;
  }

  // A slab of a wall: the piece, `depth` thick, its face on the line offset by `offset`.
  json slab(const std::string& name, const std::string& tag, const Side& s, const Piece& p, double offset,
            json renderer) const {
    const double mid = (p.a + p.b) / 2, len = p.b - p.a, y = (p.bottom + p.top) / 2, h = p.top - p.bottom;
    const double across = s.line + offset;
    if (s.alongX) return box(name, tag, mid, y, across, len, h, thick_, std::move(renderer));
    return box(name, tag, across, y, mid, thick_, h, len, std::move(renderer));
  }

  json roomObject(const Room& r) {
    json children = json::array();
    const double cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2, w = r.x1 - r.x0, d = r.z1 - r.z0;
    json floor = box("Floor", "floor", cx, -0.05, cz, w, 0.1, d, look(r.floorMaterial));
    floor["components"].push_back(describe(r.floorText, {{"itemNumber", floors_.size()}}));
    floors_.push_back(pathRef(r.name + "/Floor"));
    children.push_back(floor);
    json ceiling = box("Ceiling", "", cx, height_ + 0.05, cz, w, 0.1, d, look(material("ceiling", "wall_plaster")));
    ceiling["components"].push_back(describe(""));
    children.push_back(ceiling);
    for (const Side& s : sides(r)) {
      auto pieces = cut(s);
      for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string name = "Wall " + s.label + (pieces.size() > 1 ? " " + std::to_string(i + 1) : "");
        json wall = slab(name, "wall", s, pieces[i], s.inward * thick_ / 2,
                         {{"mesh", "box"}, {"materials", {r.wallMaterial, r.wallMaterial}}});
        wall["components"].push_back(describe(r.wallText, {{"itemNumber", walls_.size()}}));
        walls_.push_back(pathRef(r.name + "/" + name));
        children.push_back(wall);
      }
      if (covered(r, s)) continue;
      for (size_t i = 0; i < pieces.size(); ++i) {
        json face = slab(r.name + " " + s.label + " " + std::to_string(i + 1), "", s, pieces[i], -s.inward * thick_ / 2,
                         look(material("facade", "wall_plaster")));
        face["components"].push_back(describe(""));
        facade_.push_back(face);
      }
    }
    return json{{"name", r.name}, {"children", children}};
  }

  // The facade, the ground of the garden and the plot, and the fence that keeps the player in.
  json exterior() {
    json children = facade_;
    const json& g = plan_.value("garden", json::object());
    auto mn = numbers(g, "min", 2, "garden", std::vector<double>{-15, -12});
    auto mx = numbers(g, "max", 2, "garden", std::vector<double>{15, 15});
    const double cx = (mn[0] + mx[0]) / 2, cz = (mn[1] + mx[1]) / 2, w = mx[0] - mn[0], d = mx[1] - mn[1];
    json ground = box("Ground", "", cx, -0.07, cz, w, 0.1, d, look(material("ground", "green")));
    ground["components"].push_back(describe(""));
    children.push_back(ground);
    const double fh = 1.2, ft = 0.15;
    const std::string fence = material("fence", "wood");
    // Each side shows as its top rail but stops the player over the fence's whole height;
    // the posts and the lower rail stand in "Garden Fence".
    auto side = [&](const char* n, double x, double z, double sx, double sz) {
      const double ry = kRailTop - kRail / 2, along = sx > sz ? sx : sz;
      const double rsx = sx > sz ? along : kRailDepth, rsz = sx > sz ? kRailDepth : along;
      json f = box(n, "", x, ry, z, rsx, kRail, rsz, look(fence));
      f["components"][1] = component(
          "BoxCollider", {{"center", vec(0, (fh / 2 - ry) / kRail, 0)}, {"size", vec(sx / rsx, fh / kRail, sz / rsz)}});
      f["components"].push_back(describe(""));
      children.push_back(f);
    };
    side("Fence South", cx, mn[1], w, ft);
    side("Fence North", cx, mx[1], w, ft);
    side("Fence West", mn[0], cz, ft, d);
    side("Fence East", mx[0], cz, ft, d);
    return json{{"name", "Exterior"}, {"children", children}};
  }

  HouseShell shell() const { return HouseShell(plan_, materials_, rooms_, openings_, thick_, height_); }

  // The rooms (the garden around them is one too) and the holes between them, for the
  // renderer to draw only the rooms the camera can see into.
  json roomPortals() const {
    json names = json::array(), lows = json::array(), highs = json::array();
    // Floors and ceilings reach out of their room's box halfway: their edges show from
    // outside, above and below the facade, so the garden draws them too.
    for (const Room& r : rooms_) {
      names.push_back(r.name);
      lows.push_back(vec(r.x0, -thick_ / 2, r.z0));
      highs.push_back(vec(r.x1, height_ + thick_ / 2, r.z1));
    }
    const json& g = plan_.value("garden", json::object());
    auto mn = numbers(g, "min", 2, "garden", std::vector<double>{-15, -12});
    auto mx = numbers(g, "max", 2, "garden", std::vector<double>{15, 15});
    names.push_back("Garden");
    lows.push_back(vec(mn[0], -1, mn[1]));
    highs.push_back(vec(mx[0], height_ + 10, mx[1]));
    json from = json::array(), to = json::array(), openLows = json::array(), openHighs = json::array();
    for (const Opening& o : openings_) {
      std::vector<std::string> linked;
      for (const Room& r : rooms_)
        for (const Side& s : sides(r))
          if (hits(o, s)) linked.push_back(r.name);
      // A hole in an outside wall opens onto the garden.
      if (linked.size() == 1) linked.push_back("Garden");
      from.push_back(linked[0]);
      to.push_back(linked[1]);
      // Through both walls of a shared line, the door's frame and all.
      const double t = 2 * thick_;
      openLows.push_back(o.alongX ? vec(o.from, o.bottom, o.line - t) : vec(o.line - t, o.bottom, o.from));
      openHighs.push_back(o.alongX ? vec(o.to, o.top, o.line + t) : vec(o.line + t, o.top, o.to));
    }
    return json{{"name", "Room Portals"},
                {"components",
                 json::array({component("RoomPortals", {{"rooms", names},
                                            {"roomMin", lows},
                                            {"roomMax", highs},
                                            {"openingMin", openLows},
                                            {"openingMax", openHighs},
                                            {"openingFrom", from},
                                            {"openingTo", to}})})}};
  }

  // Each room's floor and jobs for the progress the player sees: its walls and floor to
  // finish, its litter, dirt and grass to clear and the furniture the plan marks as junk to
  // sell. The garden holds the rooms, so it comes last.
  void roomJobs(json& fields) const {
    json names = json::array(), lows = json::array(), highs = json::array(), jobs = json::array(),
         jobRooms = json::array();
    for (size_t i = 0; i < rooms_.size(); ++i) {
      const Room& r = rooms_[i];
      names.push_back(r.name);
      lows.push_back(vec(r.x0, 0, r.z0));
      highs.push_back(vec(r.x1, 0, r.z1));
      const std::string inRoom = r.name + "/";
      for (const json* list : {&walls_, &floors_})
        for (const json& ref : *list)
          if (ref["ref"].get<std::string>().rfind(inRoom, 0) == 0) {
            jobs.push_back(ref);
            jobRooms.push_back(i);
          }
    }
    const json& g = plan_.value("garden", json::object());
    auto mn = numbers(g, "min", 2, "garden", std::vector<double>{-15, -12});
    auto mx = numbers(g, "max", 2, "garden", std::vector<double>{15, 15});
    names.push_back("Garden");
    lows.push_back(vec(mn[0], 0, mn[1]));
    highs.push_back(vec(mx[0], 0, mx[1]));
    static const std::map<std::string, std::string> groups = {
        {"litter", "Litter"}, {"dirt", "Dirt"}, {"grass", "Garden"}, {"furniture", "Furniture"}};
    const json list = plan_.value("items", json::array());
    for (size_t i = 0; i < list.size(); ++i) {
      const json& j = list[i];
      const std::string where = "items[" + std::to_string(i) + "]";
      const std::string kind = text(j, "kind", where);
      auto group = groups.find(kind);
      if (group == groups.end()) continue;
      if (j.contains("junk") && !j["junk"].is_boolean()) bad(where, "\"junk\" must be true or false");
      if (kind == "furniture" && !j.value("junk", false)) continue;
      const std::string roomName = text(j, "room", where);
      size_t at = rooms_.size();  // the garden
      for (size_t r = 0; r < rooms_.size(); ++r)
        if (rooms_[r].name == roomName) at = r;
      jobs.push_back(pathRef("House/" + group->second + "/" + text(j, "name", where)));
      jobRooms.push_back(at);
    }
    fields["rooms"] = names;
    fields["roomMin"] = lows;
    fields["roomMax"] = highs;
    fields["jobs"] = jobs;
    fields["jobRooms"] = jobRooms;
  }

  const Room* roomNamed(const std::string& name) const {
    for (const Room& r : rooms_)
      if (r.name == name) return &r;
    return nullptr;
  }

  // What stands where: each item is placed from its room's south-west corner (the garden's
  // for "Garden"), grouped under House by its kind.
  json houseItems() {
    static const std::map<std::string, std::pair<std::string, std::string>> kinds = {
        // kind -> group, tag
        {"litter", {"Litter", "garbage"}}, {"dirt", {"Dirt", "dirt"}},           {"grass", {"Garden", "grass"}},
        {"furniture", {"Furniture", "moveable"}}, {"open", {"Props", "Untagged"}}, {"still", {"Fittings", ""}},
        {"raw", {"", ""}}};
    static const std::map<std::string, std::string> says = {
        {"litter", "Pick up litter"}, {"dirt", "Sweep"}, {"grass", "Cut grass"}};
    const json looks = plan_.value("looks", json::object());
    const json& g = plan_.value("garden", json::object());
    auto gmin = numbers(g, "min", 2, "garden", std::vector<double>{-15, -12});
    std::vector<std::string> groupOrder = {"Litter", "Dirt", "Garden", "Furniture", "Props", "Fittings"};
    std::map<std::string, json> groups;
    const json list = plan_.value("items", json::array());
    for (size_t i = 0; i < list.size(); ++i) {
      const json& j = list[i];
      const std::string where = "items[" + std::to_string(i) + "]";
      const std::string kind = text(j, "kind", where);
      auto k = kinds.find(kind);
      if (k == kinds.end()) bad(where, "unknown kind \"" + kind + "\" (litter, dirt, grass, furniture, open, still, raw)");
      const std::string roomName = text(j, "room", where);
      double ox = 0, oz = 0;
      if (roomName == "Garden") {
        ox = gmin[0], oz = gmin[1];
      } else if (const Room* r = roomNamed(roomName)) {
        ox = r->x0, oz = r->z0;
      } else {
        bad(where, "no room \"" + roomName + "\"");
      }
      auto at = numbers(j, "at", 3, where);
      const double yaw = number(j, "yaw", where, 0.0);
      json o;
      std::string group = k->second.first;
      if (kind == "raw") {
        if (!j.contains("object") || !j["object"].is_object()) bad(where, "a raw item needs an \"object\"");
        o = j["object"];
        group = text(j, "group", where);
      } else {
        const std::string lookName = text(j, "look", where);
        if (!looks.contains(lookName)) bad(where, "no look \"" + lookName + "\"");
        const json& lk = looks[lookName];
        const std::string lw = "looks." + lookName;
        auto size = numbers(lk, "size", 3, lw, std::vector<double>{1, 1, 1});
        o = json{{"name", text(j, "name", where)}};
        if (!k->second.second.empty()) o["tag"] = k->second.second;
        json renderer{{"mesh", text(lk, "mesh", lw, "box")}};
        if (lk.contains("materials")) renderer["materials"] = lk["materials"];
        else renderer["material"] = text(lk, "material", lw);
        json collider = lk.value("collider", json::object());
        o["scale"] = vec(size[0], size[1], size[2]);
        o["components"] = json::array({component("MeshRenderer", renderer), component("BoxCollider", collider)});
        // Boxes stand on the floor; a mesh of its own carries its height in itself, unless
        // the look says it fills the unit box as a box does.
        const bool boxLike = renderer["mesh"] == "box" || lk.value("boxLike", false);
        if (boxLike) at[1] += size[1] / 2;
        std::string says_ = says.count(kind) ? says.at(kind) : "";
        json item = {{"itemDescription", text(j, "text", where, says_)}};
        if (kind == "furniture") {
          item["isSaleAble"] = j.value("saleable", true);
          item["price"] = static_cast<int>(number(j, "price", where));
        }
        o["components"].push_back(component("Interactable_Item", item));
        if (kind == "furniture") {
          // Furniture rests on the floor and walls (layer 0) and fills door slots (12) unless
          // the plan names its own layer and what it may rest on (a table top's, say).
          const int layer = static_cast<int>(number(j, "layer", where, 8));
          o["layer"] = layer;
          // Placement measures a table-top item by its first child's shape: the look goes
          // on a child, the collider stays on the item at the look's size.
          if (layer == kTableTopLayer && boxLike && !lk.contains("collider")) {
            o["children"] = json::array({json{{"name", "Top"}, {"scale", o["scale"]},
                                              {"components", json::array({o["components"][0]})}}});
            o["components"][0] = component("BoxCollider", {{"size", o["scale"]}});
            o["components"].erase(1);
            o.erase("scale");
          }
          o["components"].push_back(component("KinematicBody"));
          o["components"].push_back(
              component("ObjectMove", {{"_layerMask", static_cast<std::int64_t>(number(j, "mask", where, 4097))}}));
          o["components"].push_back(json{{"class", "Highlight"}, {"enabled", false}});
        }
        if (kind == "open") {
          json opener = component("Items_to_Open", {{"name", text(j, "label", where, "prop")},
                                                    {"isClose", true},
                                                    {"id", static_cast<int>(number(j, "id", where, 0.0))}});
          if (j.contains("door")) propDoor(o, j["door"], where + ".door", std::move(opener));
          else o["components"].push_back(std::move(opener));
        }
      }
      o["position"] = vec(ox + at[0], at[1], oz + at[2]);
      if (yaw != 0) o["euler"] = vec(0, yaw, 0);
      if (!groups.count(group)) {
        groups[group] = json::array();
        if (std::find(groupOrder.begin(), groupOrder.end(), group) == groupOrder.end()) groupOrder.push_back(group);
      }
      groups[group].push_back(o);
    }
    json children = json::array();
    for (const std::string& name : groupOrder)
      if (groups.count(name)) children.push_back(json{{"name", name}, {"children", groups[name]}});
    return json{{"name", "House"}, {"children", children}};
  }

  // A prop that opens a door of its own rather than turning whole: the body keeps the look
  // and collider (at the look's size, the object itself unscaled, so that the door turns
  // without shearing), and the door, pivoting on its hinge, takes the opener and the aim.
  void propDoor(json& o, const json& d, const std::string& where, json opener) const {
    if (!d.is_object()) bad(where, "must be an object");
    auto hinge = numbers(d, "hinge", 3, where), panel = numbers(d, "panel", 3, where), size = numbers(d, "size", 3, where);
    json body{{"name", "Body"}, {"scale", o["scale"]}, {"components", json::array({o["components"][0]})}};
    json panelLook = look(text(d, "material", where, material("door", "wood")));
    if (d.contains("mesh"))
      panelLook = json{{"mesh", text(d, "mesh", where)},
                       {"materials", d.value("materials", json::array({panelLook["material"]}))}};
    o["components"][0] = component("BoxCollider", {{"size", o["scale"]}});
    o["components"].erase(1);
    o.erase("scale");
    json door{{"name", "Door"},
              {"position", vec(hinge[0], hinge[1], hinge[2])},
              {"components",
               json::array({component("BoxCollider", {{"center", vec(panel[0], panel[1], panel[2])}, {"size", vec(size[0], size[1], size[2])}}),
                describe(text(d, "text", where)), std::move(opener)})},
              {"children",
               json::array({json{{"name", "Panel"},
                     {"position", vec(panel[0], panel[1], panel[2])},
                     {"scale", vec(size[0], size[1], size[2])},
                     {"components", json::array({component("MeshRenderer", panelLook)})}}})}};
    o["children"] = json::array({body, door});
  }

  // A doorway that a bought door snaps into: a trigger on the door-slot layer, which the aim
  // ray leaves out, so the walls beside it stay aimable.
  json doorSlot(const Opening& o) const {
    const double mid = (o.from + o.to) / 2, w = o.to - o.from, h = o.top - o.bottom;
    json slot{{"name", o.name}, {"tag", "doorPlace"}, {"layer", 12}};
    // A door from the catalogue stands its middle 1 above the floor, where the slot puts it.
    const double y = o.bottom + 1;
    slot["position"] = o.alongX ? vec(mid, y, o.line) : vec(o.line, y, mid);
    // The slot's local x runs along the wall, as a door's does.
    if (!o.alongX) slot["euler"] = vec(0, 90, 0);
    // The frame that shows the slot while a door is carried: bars round the opening, a little
    // proud of both faces of the wall, with no collider of their own.
    const std::string lit = material("slotOutline", "green");
    const double bar = 0.06, depth = 2 * thick_ + 0.06, low = o.bottom - y, high = o.top - y;
    auto edge = [&](const char* name, double x, double cy, double sx, double sy) {
      return json{{"name", name}, {"position", vec(x, cy, 0)}, {"scale", vec(sx, sy, depth)},
                  {"components", json::array({component("MeshRenderer", look(lit))})}};
    };
    slot["children"] = json::array({json{{"name", "Outline"},
                             {"active", false},
                             {"children",
                              json::array({edge("Top", 0, high - bar / 2, w, bar), edge("Bottom", 0, low + bar / 2, w, bar),
                               edge("Left", -w / 2 + bar / 2, (low + high) / 2, bar, h),
                               edge("Right", w / 2 - bar / 2, (low + high) / 2, bar, h)})}}});
    slot["components"] = json::array({component("BoxCollider", {{"size", vec(w, h, 0.6)}, {"isTrigger", true}}),
                          component("DoorPlacer", {{"outline", pathRef(o.name + "/Outline")}})});
    return slot;
  }

  // Where bought things first stand: a catalogue copy starts at its template's pose, and an
  // owned one that is cancelled goes back there, so the templates stand on this mat (the
  // scene tests hold them to it). A mat and a sign, with nothing to bump into or aim at.
  json deliverySpot() const {
    const json& d = plan_["delivery"];
    const std::string where = "delivery";
    if (!d.is_object()) bad(where, "must be an object");
    auto at = numbers(d, "at", 2, where), size = numbers(d, "size", 2, where);
    const std::string name = text(d, "name", where, "Delivery Spot");
    json mat{{"name", "Mat"}, {"position", vec(0, 0.005, 0)}, {"scale", vec(size[0], 0.01, size[1])},
             {"components", json::array({component("MeshRenderer", look(text(d, "material", where, material("delivery", "wood"))))})}};
    // The sign stands at the mat's south edge, its words toward the front garden (-z).
    json sign{{"name", "Sign"},
              {"position", vec(0, 1.3, -size[1] / 2)},
              {"components", json::array({component("Text3D", {{"text", text(d, "text", where, "Deliveries")},
                                                   {"fontSize", 48},
                                                   {"characterSize", 0.006},
                                                   {"color", {1, 0.9, 0.4, 1}}})})}};
    return json{{"name", name}, {"position", vec(at[0], 0, at[1])}, {"children", json::array({mat, sign})}};
  }

  // Doors (a frame and a leaf that swings on its hinge) and windows (frame, glass, curtains,
  // and a sill standing out of the wall on both sides).
  std::vector<json> openingObjects() {
    std::vector<json> out;
    json windows = json::array();
    for (const Opening& o : openings_) {
      if (o.kind == "arch") continue;
      if (o.kind == "slot") {
        out.push_back(doorSlot(o));
        continue;
      }
      const double w = o.to - o.from, h = o.top - o.bottom;
      // Built along local +x from the opening's start; a wall along z turns it to run along +z.
      json root{{"name", o.name}};
      root["position"] = o.alongX ? vec(o.from, o.bottom, o.line) : vec(o.line, o.bottom, o.from);
      if (!o.alongX) root["euler"] = vec(0, -90, 0);
      const std::string frameMat = text(o.plan, "frame", o.name, material("frame", "wood"));
      auto bar = [&](const char* name, double x, double y, double sx, double sy) {
        return json{{"name", name}, {"position", vec(x, y, 0)}, {"scale", vec(sx, sy, thick_ * 2.2)},
                    {"components", json::array({component("MeshRenderer", look(frameMat))})}};
      };
      if (o.kind == "door") {
        const std::string leafMat = text(o.plan, "leaf", o.name, material("door", "wood"));
        const int price = static_cast<int>(number(o.plan, "price", o.name, 60));
        // What the selling machine offers for the leaf alone.
        const int leafPrice = static_cast<int>(number(o.plan, "leafPrice", o.name, price / 2));
        root["components"] = json::array({describe(text(o.plan, "text", o.name, o.name), {{"price", price}})});
        json leaf{{"name", "Leaf"},
                  {"tag", "door"},
                  {"components",
                   json::array({component("Animator", {{"controller", "door"}}), component("Door_Handler"),
                    component("BoxCollider", {{"center", vec(w / 2, h / 2, 0)}, {"size", vec(w, h, 0.08)}}),
                    describe(text(o.plan, "leafText", o.name, "Open / close"), {{"isSaleAble", true}, {"price", leafPrice}})})},
                  {"children",
                   json::array({json{{"name", "Panel"},
                         {"position", vec(w / 2, h / 2, 0)},
                         {"scale", vec(w, h, 0.08)},
                         {"components", json::array({component("MeshRenderer", look(leafMat))})}}})}};
        root["children"] = json::array({bar("Frame", w / 2, h + 0.04, w + 0.16, 0.08), bar("Jamb Left", -0.04, h / 2, 0.08, h),
                            bar("Jamb Right", w + 0.04, h / 2, 0.08, h), leaf});
        out.push_back(root);
      } else {
        json glass{{"name", "Glass"},
                   {"position", vec(w / 2, h / 2, 0)},
                   {"scale", vec(w, h, 0.03)},
                   {"components",
                    json::array({component("MeshRenderer", look(material("glass", "glass"))), component("BoxCollider"),
                     describe("")})}};
        const std::string cloth = text(o.plan, "curtain", o.name, material("curtain", "red"));
        // The curtains hang inside, on the side the plan names ("inside": -1 or 1 across the line).
        const double in = number(o.plan, "inside", o.name, 1) * (o.alongX ? 1 : -1) * (thick_ + 0.06);
        json curtains{{"name", "Curtains"},
                      {"tag", "curtains"},
                      {"position", vec(0, 0, in)},
                      {"children",
                       json::array({json{{"name", "Left"}, {"position", vec(w * 0.12, h / 2 + 0.1, 0)},
                             {"scale", vec(w * 0.28, h + 0.3, 0.04)},
                             {"components", json::array({component("MeshRenderer", look(cloth))})}},
                        json{{"name", "Right"}, {"position", vec(w * 0.88, h / 2 + 0.1, 0)},
                             {"scale", vec(w * 0.28, h + 0.3, 0.04)},
                             {"components", json::array({component("MeshRenderer", look(cloth))})}},
                        json{{"name", "Rail"}, {"position", vec(w / 2, h + 0.28, 0)},
                             {"scale", vec(w + 0.3, 0.04, 0.04)},
                             {"components", json::array({component("MeshRenderer", look(frameMat))})}}})}};
        root["children"] = json::array({bar("Frame Top", w / 2, h, w, 0.08), bar("Frame Bottom", w / 2, 0, w, 0.08),
                            bar("Frame Left", 0, h / 2, 0.08, h), bar("Frame Right", w, h / 2, 0.08, h),
                            bar("Mullion", w / 2, h / 2, 0.05, h), glass, curtains,
                            json{{"name", "Sill"}, {"position", vec(w / 2, -0.06, 0)},
                                 {"scale", vec(w + 0.2, 0.04, thick_ * 2 + 0.16)},
                                 {"components", json::array({component("MeshRenderer", look(material("sill", "trim_white")))})}}});
        windows.push_back(root);
      }
    }
    if (!windows.empty()) out.push_back(json{{"name", "Windows"}, {"children", windows}});
    return out;
  }

  static json* findComponent(json& objects, const std::string& cls) {
    for (json& o : objects) {
      if (!o.is_object()) continue;
      if (o.contains("components"))
        for (json& c : o["components"])
          if (c.value("class", "") == cls) {
            if (!c.contains("fields")) c["fields"] = json::object();
            return &c;
          }
      if (o.contains("children"))
        if (json* found = findComponent(o["children"], cls)) return found;
    }
    return nullptr;
  }

  json plan_;
  std::filesystem::path dir_;
  double height_ = 3, thick_ = 0.1;
  json materials_;
  std::vector<Room> rooms_;
  std::vector<Opening> openings_;
  json walls_ = json::array(), floors_ = json::array(), facade_ = json::array(), backdrop_;
};

// Written aside and moved into place, so that a reader never sees half a file.
void writeJsonFile(const std::filesystem::path& path, const json& content) {
  std::filesystem::create_directories(path.parent_path());
  const std::filesystem::path part = path.string() + ".part";
  {
    std::ofstream out(part);
    if (!out) throw PlanError(part.string() + ": cannot be written");
    out << content.dump(1) << "\n";
    if (!out) throw PlanError(part.string() + ": cannot be written");
  }
  std::filesystem::rename(part, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: renovo_housegen PLAN OUT [BACKDROP]\n";
    return 2;
  }
  const std::filesystem::path planPath = argv[1], outPath = argv[2];
  try {
    json plan = readJsonFile(planPath);
    json scene, backdrop;
    try {
      HouseBuilder builder(std::move(plan), planPath.parent_path());
      scene = builder.build();
      backdrop = builder.backdrop();
    } catch (const PlanError& e) {
      throw PlanError(planPath.string() + ": " + e.what());
    }
    renovo::housegen::bakeHouseLight(scene, backdrop, planPath.parent_path() / "..", outPath.parent_path().parent_path());
    writeJsonFile(outPath, scene);
    if (argc == 4) writeJsonFile(argv[3], backdrop);
  } catch (const std::exception& e) {
    std::cerr << "renovo_housegen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
