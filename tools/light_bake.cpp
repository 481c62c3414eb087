#include "tools/light_bake.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/cell_box.hpp"

using nlohmann::json;

namespace renovo::housegen {

namespace {

// Cells of about this size (metres) carry the light's change over a wall or a floor: at 1 m the
// software renderer's triangle setup cost a sixth of a 2-core frame, at 2 m a twentieth, and the
// corners look the same.
constexpr float kCell = 2.0f;
constexpr int kMaxCells = 64;
// Ambient rays reach this far: corners, skirting and undersides, not the whole room.
constexpr float kAoReach = 1.0f;
constexpr int kAoRays = 48;
// The darkest a corner gets; occlusion counts this much of its share.
constexpr float kAoFloor = 0.6f, kAoStrength = 0.6f;
// Open surfaces take a little more than the bare ambient: what the sunlit ground and walls
// throw back, which rooms got as direct sun through their ceilings before the bake.
constexpr float kBounce = 1.2f;
// A shadow keeps this much of the sun: light bounced in from outside, and rooms that were
// lit through their ceilings before the bake stay about as bright.
constexpr float kShadowFloor = 0.7f;
constexpr float kSunReach = 200;
constexpr float kNudge = 0.01f;
// Light that varies less than this over a face is taken as even.
constexpr double kFlat = 0.03;

// Components of things that move, swing, open or are carried: they cast no baked shadow.
const char* const kMovers[] = {"Animator", "Door_Handler", "DoorPlacer", "Animate_Item", "KinematicBody",
                               "ObjectMove", "Items_to_ActWith", "Tools_Handler", "Canvas"};

struct Box {
  glm::mat4 toWorld{1}, toLocal{1};
  glm::vec3 lo{0}, hi{0};  // world box around it
  json* renderer = nullptr;
  json* backdropRenderer = nullptr;
  std::string path;
};

glm::vec3 vec3Of(const json& o, const char* key, glm::vec3 fallback) {
  if (!o.contains(key)) return fallback;
  const json& v = o[key];
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    throw LightBakeError(std::string("\"") + key + "\" must be 3 numbers");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// As the engine turns euler angles (degrees): about z, then x, then y.
glm::mat4 localMatrix(const json& o) {
  const glm::vec3 r = glm::radians(vec3Of(o, "euler", glm::vec3(0)));
  const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                      glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::translate(glm::mat4(1), vec3Of(o, "position", glm::vec3(0))) * glm::mat4_cast(glm::normalize(q)) *
         glm::scale(glm::mat4(1), vec3Of(o, "scale", glm::vec3(1)));
}

bool isMover(const json& o) {
  const std::string tag = o.value("tag", "");
  if (!tag.empty() && tag != "Untagged" && tag != "wall" && tag != "floor") return true;
  for (const json& c : o.value("components", json::array()))
    for (const char* m : kMovers)
      if (c.value("class", "") == m) return true;
  return false;
}

json* boxRenderer(json& o) {
  if (!o.contains("components")) return nullptr;
  for (json& c : o["components"])
    if (c.value("class", "") == "MeshRenderer" && c.contains("fields") && c["fields"].value("mesh", "") == "box")
      return &c["fields"];
  return nullptr;
}

class Baker {
 public:
  Baker(std::filesystem::path contentDir, std::filesystem::path meshDir)
      : content_(std::move(contentDir)), meshDir_(std::move(meshDir)) {}

  // Still boxes under `o`, which sits in `parent` space; `path` names it as the backdrop does.
  void collect(json& o, const glm::mat4& parent, const std::string& path, bool inHouse) {
    if (!o.is_object() || o.value("active", true) == false || isMover(o)) return;
    const std::string name = o.value("name", "");
    // Of the house's items only its fixed fittings stay where they are.
    if (inHouse && path == "House" && name != "Fittings") return;
    const glm::mat4 world = parent * localMatrix(o);
    std::string here = path.empty() ? name : path + "/" + name;
    here += "#" + std::to_string(seen_[here]++);
    if (json* r = boxRenderer(o); r && opaque(*r)) {
      Box b;
      b.toWorld = world;
      b.toLocal = glm::inverse(world);
      b.lo = glm::vec3(1e9f), b.hi = glm::vec3(-1e9f);
      for (int i = 0; i < 8; ++i) {
        const glm::vec3 c(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        const glm::vec3 w = world * glm::vec4(c, 1);
        b.lo = glm::min(b.lo, w), b.hi = glm::max(b.hi, w);
      }
      b.renderer = r;
      b.path = here;
      byPath_[here] = boxes_.size();
      boxes_.push_back(b);
    }
    if (o.contains("children") && o["children"].is_array())
      for (json& c : o["children"]) collect(c, world, here.substr(0, here.rfind('#')), inHouse || name == "House");
  }

  // The same objects in the backdrop template, found by path.
  void match(json& o, const std::string& path) {
    if (!o.is_object()) return;
    std::string here = (path.empty() ? "" : path + "/") + o.value("name", "");
    here += "#" + std::to_string(backdropSeen_[here]++);
    if (auto it = byPath_.find(here); it != byPath_.end())
      if (json* r = boxRenderer(o)) boxes_[it->second].backdropRenderer = r;
    if (o.contains("children") && o["children"].is_array())
      for (json& c : o["children"]) match(c, here.substr(0, here.rfind('#')));
  }

  void setSun(const json& objects) {
    for (const json& o : objects)
      for (const json& c : o.value("components", json::array()))
        if (c.value("class", "") == "Light") {
          sunDir_ = glm::normalize(glm::mat3(localMatrix(o)) * glm::vec3(0, 0, 1));
          return;
        }
  }

  void bake() {
    std::filesystem::remove_all(meshDir_);
    std::filesystem::create_directories(meshDir_);
    std::vector<json> lights(boxes_.size());
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        for (std::size_t i = t; i < boxes_.size(); i += threads) lights[i] = bakeBox(i);
      });
    for (std::thread& t : pool) t.join();
    // Boxes that came out alike share one mesh, and one untouched by the bake stays the
    // primitive: the renderer draws each mesh's copies in one instanced call.
    std::map<std::string, std::string> meshes;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      const json& l = lights[i]["light"];
      if (std::all_of(l.begin(), l.end(), [](const json& v) { return v.get<double>() == 1; })) continue;
      const std::string body = lights[i].dump();
      auto [it, added] = meshes.try_emplace(body);
      if (added) {
        std::string file;
        for (char c : boxes_[i].path) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        it->second = "baked/" + file;
        std::ofstream out(meshDir_ / (file + ".json"));
        out << body << "\n";
        if (!out) throw LightBakeError((meshDir_ / (file + ".json")).string() + ": cannot be written");
      }
      (*boxes_[i].renderer)["mesh"] = it->second;
      if (boxes_[i].backdropRenderer) (*boxes_[i].backdropRenderer)["mesh"] = it->second;
    }
  }

 private:
  // Whether a renderer's material hides what is behind it (see-through glass neither
  // casts nor takes a baked shadow).
  bool opaque(const json& renderer) {
    std::string m = renderer.value("material", "");
    if (m.empty() && renderer.contains("materials") && renderer["materials"].is_array() && !renderer["materials"].empty() &&
        renderer["materials"][0].is_string())
      m = renderer["materials"][0].get<std::string>();
    if (m.empty()) return true;
    auto [it, added] = opaqueMaterials_.try_emplace(m, true);
    if (added) {
      std::ifstream in(content_ / "materials" / (m + ".json"));
      const json j = in ? json::parse(in, nullptr, false) : json();
      if (j.is_object() && j.contains("colors") && j["colors"].contains("_Color") && j["colors"]["_Color"].is_array() &&
          j["colors"]["_Color"].size() == 4 && j["colors"]["_Color"][3].is_number())
        it->second = j["colors"]["_Color"][3].get<double>() >= 1;
    }
    return it->second;
  }

  // The nearest hit of any still box but `skip` within `reach`, or reach when none.
  float cast(const glm::vec3& from, const glm::vec3& dir, float reach, std::size_t skip,
             const std::vector<std::size_t>& near) const {
    float best = reach;
    for (std::size_t i : near) {
      if (i == skip) continue;
      const Box& b = boxes_[i];
      const glm::vec3 o = b.toLocal * glm::vec4(from, 1), d = glm::mat3(b.toLocal) * dir;
      float t0 = 0, t1 = best;
      bool hit = true;
      for (int k = 0; k < 3 && hit; ++k) {
        if (std::fabs(d[k]) < 1e-9f) {
          hit = std::fabs(o[k]) <= 0.5f;
          continue;
        }
        float a = (-0.5f - o[k]) / d[k], c = (0.5f - o[k]) / d[k];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a), t1 = std::min(t1, c);
        hit = t0 <= t1;
      }
      if (hit) best = t0;
    }
    return best;
  }

  bool buried(const glm::vec3& p, std::size_t skip, const std::vector<std::size_t>& near) const {
    for (std::size_t i : near) {
      if (i == skip) continue;
      const glm::vec3 l = boxes_[i].toLocal * glm::vec4(p, 1);
      // On a face counts: a ray from there runs along it.
      if (std::fabs(l.x) <= 0.5001f && std::fabs(l.y) <= 0.5001f && std::fabs(l.z) <= 0.5001f) return true;
    }
    return false;
  }

  json bakeBox(std::size_t index) const {
    const Box& box = boxes_[index];
    std::array<int, 3> cells{};
    for (int k = 0; k < 3; ++k) {
      const float size = glm::length(glm::vec3(box.toWorld[k]));
      cells[static_cast<std::size_t>(k)] = std::clamp(static_cast<int>(std::ceil(size / kCell - 0.01f)), 1, kMaxCells);
    }
    std::vector<engine::CellBoxPoint> points;
    std::vector<std::uint32_t> indices;
    engine::cellBox(cells, points, indices);

    std::vector<std::size_t> near, all;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      all.push_back(i);
      const Box& b = boxes_[i];
      if (glm::all(glm::lessThanEqual(b.lo, box.hi + kAoReach)) && glm::all(glm::greaterThanEqual(b.hi, box.lo - kAoReach)))
        near.push_back(i);
    }
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(box.toWorld)));
    const glm::vec3 toSun = -sunDir_;
    std::vector<std::array<double, 2>> values;
    for (const auto& pt : points) {
      const glm::vec3 local(pt.position[0], pt.position[1], pt.position[2]);
      const glm::vec3 n = glm::normalize(normalMatrix * glm::vec3(pt.normal[0], pt.normal[1], pt.normal[2]));
      const glm::vec3 at = box.toWorld * glm::vec4(local, 1);
      // A corner tucked into the next wall or floor takes its light from the visible edge
      // nearest to it, towards the middle of its face.
      const glm::vec3 across = glm::vec3(1) - glm::abs(glm::vec3(pt.normal[0], pt.normal[1], pt.normal[2]));
      const glm::vec3 middle = box.toWorld * glm::vec4(local * (glm::vec3(1) - across), 1);
      glm::vec3 p = at;
      for (int step = 1; step <= 16 && buried(p + n * kNudge, index, near); ++step)
        p = at + (middle - at) * (static_cast<float>(step) / 32.0f);
      const glm::vec3 from = p + n * kNudge;
      values.push_back({round2(ambient(from, n, index, near)),
                        round2(glm::dot(n, toSun) <= 0 ? 1.0f : sun(from, n, toSun, index, all))});
    }
    // A face lit the same all over (hidden, thin, or open to the sky) needs no cells.
    static constexpr int kAxes[6][2] = {{0, 1}, {0, 1}, {2, 1}, {2, 1}, {0, 2}, {0, 2}};
    json light = json::array(), whole = json::array();
    std::size_t first = 0;
    for (const auto& axes : kAxes) {
      const int nu = cells[static_cast<std::size_t>(axes[0])], nv = cells[static_cast<std::size_t>(axes[1])];
      const std::size_t count = static_cast<std::size_t>((nu + 1) * (nv + 1));
      bool flat = true;
      for (std::size_t c = 0; c < 2; ++c) {
        double lo = 9, hi = -9;
        for (std::size_t i = first; i < first + count; ++i) lo = std::min(lo, values[i][c]), hi = std::max(hi, values[i][c]);
        flat = flat && hi - lo <= kFlat;
      }
      whole.push_back(flat ? 1 : 0);
      const auto row = static_cast<std::size_t>(nu + 1);
      const std::vector<std::size_t> corners = {first, first + row - 1, first + count - row, first + count - 1};
      if (flat) {
        for (std::size_t i : corners) light.push_back(values[i][0]), light.push_back(values[i][1]);
      } else {
        for (std::size_t i = first; i < first + count; ++i) light.push_back(values[i][0]), light.push_back(values[i][1]);
      }
      first += count;
    }
    return json{{"box", cells}, {"whole", whole}, {"light", light}};
  }

  float ambient(const glm::vec3& from, const glm::vec3& n, std::size_t self, const std::vector<std::size_t>& near) const {
    // A fixed cosine-weighted spiral over the hemisphere around n.
    const glm::vec3 t = glm::normalize(std::fabs(n.y) < 0.9f ? glm::cross(n, glm::vec3(0, 1, 0)) : glm::cross(n, glm::vec3(1, 0, 0)));
    const glm::vec3 b = glm::cross(n, t);
    float occluded = 0;
    for (int i = 0; i < kAoRays; ++i) {
      const float u = (static_cast<float>(i) + 0.5f) / kAoRays, phi = static_cast<float>(i) * 2.39996323f;
      const float r = std::sqrt(u), up = std::sqrt(1 - u);
      const glm::vec3 dir = t * (r * std::cos(phi)) + b * (r * std::sin(phi)) + n * up;
      const float hit = cast(from, dir, kAoReach, self, near);
      if (hit < kAoReach) occluded += 1 - hit / kAoReach;
    }
    return kBounce * std::clamp(1 - kAoStrength * occluded / kAoRays, kAoFloor, 1.0f);
  }

  // The share of a small disc of sun seen from here: a soft edge to the shadow.
  float sun(const glm::vec3& from, const glm::vec3& n, const glm::vec3& toSun, std::size_t self,
            const std::vector<std::size_t>& all) const {
    const glm::vec3 t = glm::normalize(std::fabs(toSun.y) < 0.9f ? glm::cross(toSun, glm::vec3(0, 1, 0))
                                                                  : glm::cross(toSun, glm::vec3(1, 0, 0)));
    const glm::vec3 b = glm::cross(toSun, t);
    const float spread = 0.02f;
    const glm::vec2 offsets[5] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int lit = 0;
    for (const glm::vec2& o : offsets) {
      const glm::vec3 dir = glm::normalize(toSun + (t * o.x + b * o.y) * spread);
      if (glm::dot(dir, n) > 0 && cast(from, dir, kSunReach, self, all) >= kSunReach) ++lit;
    }
    return kShadowFloor + (1 - kShadowFloor) * static_cast<float>(lit) / 5.0f;
  }

  static double round2(float v) { return std::round(static_cast<double>(v) * 100) / 100; }

  std::filesystem::path content_, meshDir_;
  std::vector<Box> boxes_;
  std::map<std::string, std::size_t> byPath_;
  std::map<std::string, int> seen_, backdropSeen_;
  std::map<std::string, bool> opaqueMaterials_;
  glm::vec3 sunDir_{0, -1, 0};
};

// Items that are moved, bought or sold: a soft blob under them follows them about.
void addContactShadows(json& o) {
  if (!o.is_object()) return;
  bool moves = false, has = false;
  for (const json& c : o.value("components", json::array())) {
    moves = moves || c.value("class", "") == "ObjectMove";
    has = has || c.value("class", "") == "ContactShadow";
  }
  if (moves && !has) o["components"].push_back(json{{"class", "ContactShadow"}});
  if (o.contains("children") && o["children"].is_array())
    for (json& c : o["children"]) addContactShadows(c);
}

}  // namespace

void bakeHouseLight(json& scene, json& backdrop, const std::filesystem::path& contentDir,
                    const std::filesystem::path& generatedDir) {
  if (!scene.contains("objects") || !scene["objects"].is_array()) throw LightBakeError("the scene has no objects");
  Baker baker(contentDir, generatedDir / "meshes" / "baked");
  baker.setSun(scene["objects"]);
  for (json& o : scene["objects"]) baker.collect(o, glm::mat4(1), "", false);
  if (backdrop.contains("object") && backdrop["object"].contains("children"))
    for (json& o : backdrop["object"]["children"]) baker.match(o, "");
  baker.bake();
  for (json& o : scene["objects"]) addContactShadows(o);
}

}  // namespace renovo::housegen
