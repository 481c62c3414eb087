// Draws the model of every template that a catalogue entry shows (tools/catalogue_panels.hpp)
// with the game's own renderer, off screen (no window, no X server), and writes one PNG each
// into the generated sprites:
//
//   renovo_modelpictures CONTENT_DIR PLAN OUT_DIR
//
// The templates are read as the game reads them, with only the components that draw: the
// rest are the game's own classes, which this program neither has nor needs. Where no GL
// context can be had, or a model cannot be drawn, its picture is a plain placeholder and one
// line says why; the build goes on either way.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content_paths.hpp"
#include "engine/core/resource_cache.hpp"
#include "engine/core/scene_file.hpp"
#include "engine/core/world.hpp"
#include "engine/render/gl/offscreen_context.hpp"
#include "engine/render/picture_shapes.hpp"
#include "engine/render/render_system.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/rendering.hpp"
#include "platform/resources.hpp"
#include "platform/transform.hpp"
#include "tools/catalogue_panels.hpp"
#include "tools/model_view.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace renovo::modelpictures {
namespace {

constexpr int kSize = 96;   // the picture; a catalogue row shows it at 52 of 720 lines
constexpr int kFactor = 3;  // drawn this many times larger each way, for smooth edges
constexpr float kFov = 28;  // narrow, so that near corners do not loom
constexpr float kFill = 0.9f;
// Three-quarters from the front (-z) and from above.
const Vec3 kView{28, -35, 0};
// The background is taken out by its exact colour: one that 8 bits hold exactly, close to a
// catalogue row's so glass drawn over it looks as it will there.
const std::array<std::uint8_t, 3> kBackground = {61, 69, 87};

struct ToolLog : LogSink {
  void write(std::string_view line) override { std::cerr << "renovo_modelpictures: " << line << "\n"; }
};

void say(const std::string& line) { std::cerr << "renovo_modelpictures: " << line << "\n"; }

bool derivesFrom(const ClassInfo* info, const char* base) {
  for (; info; info = info->base)
    if (info->name == base) return true;
  return false;
}

// Of a component: whether it is drawn. The engine's renderers and world texts are; the game's
// classes are unknown here and what they do does not show in a still picture.
bool draws(const json& component) {
  if (!component.is_object() || !component.contains("class") || !component["class"].is_string()) return false;
  const ClassInfo* info = ClassRegistry::instance().find(component["class"].get<std::string>());
  return derivesFrom(info, "Renderer") || derivesFrom(info, "Text3D");
}

// Reads templates keeping only what draws, and makes each known to the world's resources
// under its own name, so that a template placed inside another is found filtered too.
class DrawnTemplates {
 public:
  DrawnTemplates(const std::string& contentDir, engine::ResourceCache& cache)
      : contentDir_(contentDir), cache_(cache) {}

  // Throws std::runtime_error naming what is wrong.
  std::shared_ptr<Template> get(const std::string& name) {
    if (made_.count(name)) return std::dynamic_pointer_cast<Template>(cache_.load(Template::Kind, name));
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
      throw std::runtime_error("\"" + name + "\" is no template name");
    if (!reading_.insert(name).second) throw std::runtime_error("template " + name + " places itself");
    struct Done {
      std::set<std::string>& reading;
      const std::string& name;
      ~Done() { reading.erase(name); }
    } done{reading_, name};
    const std::string path = engine::contentFilePath(contentDir_, "templates/" + name + ".json");
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + " cannot be opened");
    json file = json::parse(in, nullptr, false);
    if (!file.is_object() || !file.contains("object")) throw std::runtime_error(path + " holds no template");
    json object = file["object"];
    keepDrawn(object);
    auto storage = std::make_unique<Scene>(name, -1);
    engine::readSceneText(json{{"objects", json::array({object})}}.dump(), path, *storage, cache_);
    auto t = std::make_shared<Template>(std::move(storage));
    t->setName(name);
    cache_.add(Template::Kind, t);
    made_.insert(name);
    return t;
  }

 private:
  void keepDrawn(json& object) {
    if (!object.is_object()) return;
    if (object.contains("template") && object["template"].is_string()) get(object["template"].get<std::string>());
    if (object.contains("components") && object["components"].is_array()) {
      json kept = json::array();
      for (const json& c : object["components"])
        if (draws(c)) kept.push_back(c);
      object["components"] = kept;
    }
    if (object.contains("children") && object["children"].is_array())
      for (json& child : object["children"]) keepDrawn(child);
  }

  std::string contentDir_;
  engine::ResourceCache& cache_;
  std::set<std::string> made_, reading_;
};

// Every visible renderer's world box together; false when nothing shows.
bool boundsOfModel(Bounds& out) {
  bool any = false;
  Vec3 lo(0), hi(0);
  auto take = [&](const Bounds& b) {
    if (!any) lo = b.min(), hi = b.max();
    lo = glm::min(lo, b.min());
    hi = glm::max(hi, b.max());
    any = true;
  };
  for (MeshRenderer* r : findObjectsOfType<MeshRenderer>())
    if (r->enabled() && r->mesh() && !r->mesh()->indices.empty()) take(r->bounds());
  for (SpriteRenderer* s : findObjectsOfType<SpriteRenderer>())
    if (s->enabled() && s->sprite) take(s->bounds());
  out = Bounds::fromMinMax(lo, hi);
  return any && glm::length(out.extents) > 1e-4f;
}

// A plain rounded tile, where the model cannot be drawn.
std::vector<std::uint8_t> placeholder() {
  engine::PictureCanvas canvas(kSize, kSize, Color(0, 0, 0, 0));
  const json tile = {{"shape", "rect"}, {"min", {10, 10}}, {"max", {kSize - 10, kSize - 10}},
                     {"radius", 12},    {"thickness", 0},  {"color", {1, 1, 1, 0.16}}};
  const json edge = {{"shape", "rect"}, {"min", {10, 10}}, {"max", {kSize - 10, kSize - 10}},
                     {"radius", 12},    {"thickness", 2},  {"color", {1, 1, 1, 0.4}}};
  engine::drawShape(canvas, tile, "placeholder");
  engine::drawShape(canvas, edge, "placeholder");
  return canvas.pixels;
}

bool write(const fs::path& path, const std::vector<std::uint8_t>& rgba) {
  if (engine::writePng(path.string(), kSize, kSize, rgba)) return true;
  say(path.string() + " cannot be written");
  return false;
}

// The picture scene: a camera, the sun and the light from all sides, and the model.
std::vector<std::uint8_t> drawModel(engine::World& world, engine::RenderSystem& render, DrawnTemplates& templates,
                                    const std::string& name) {
  const auto model = templates.get(name);
  Scene& scene = world.newEmptyScene("Picture of " + name);
  GameObject* eye = engine::World::createObject("Camera", scene);
  eye->setTag("MainCamera");
  auto* camera = eye->addComponent<Camera>();
  camera->fieldOfView = kFov;
  camera->backgroundColor = Color(kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1);
  GameObject* sun = engine::World::createObject("Sun", scene);
  // Over the viewer's left shoulder: the faces the camera sees are lit, the top the most.
  sun->transform().setEulerAngles({50, kView.y + 30, 0});
  sun->addComponent<Light>()->intensity = 0.8f;
  sun->addComponent<AmbientLight>()->color = Color(0.55f, 0.55f, 0.58f, 1);
  GameObject* placed = instantiate(*model, Vec3(0), Quat(1, 0, 0, 0));
  if (!placed) throw std::runtime_error("template " + name + " cannot be placed");
  Bounds box;
  if (!boundsOfModel(box)) throw std::runtime_error("template " + name + " has nothing that shows");
  const CameraPlace place = frameBounds(box, kView, kFov, kFill);
  eye->transform().setPositionAndRotation(place.position, place.rotation);
  const float reach = glm::length(box.extents);
  const float distance = glm::length(box.center - place.position);
  camera->nearClipPlane = std::max(0.01f, distance - reach * 1.5f);
  camera->farClipPlane = distance + reach * 1.5f;
  render.render();
  int w = 0, h = 0;
  const auto drawn = render.readPixels(w, h);
  // The framing leaves the corners to the background; anything else there (a sky) would be
  // taken for the model.
  if (!std::equal(kBackground.begin(), kBackground.end(), drawn.begin()))
    throw std::runtime_error("the picture's background is not the camera's flat colour");
  return shrinkOverBackground(drawn, kSize, kSize, kFactor, kBackground);
}

int run(const std::string& contentDir, const std::string& planPath, const fs::path& outDir) {
  std::ifstream in(planPath);
  const json plan = json::parse(in, nullptr, false);
  if (!in || plan.is_discarded()) {
    say(planPath + " cannot be read as JSON");
    return 1;
  }
  const std::vector<std::string> names = housegen::picturedTemplates(plan.value("catalogues", json::array()));
  std::error_code ec;
  fs::create_directories(outDir, ec);
  bool written = true;

  // Mesa's software renderer: the same pictures on every machine, with or without a GPU.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  std::string why;
  auto context = engine::gl::OffscreenContext::open(kSize * kFactor, kSize * kFactor, why);
  if (!context) {
    say("no off-screen GL context: " + why + "; the catalogue shows placeholder pictures");
    for (const std::string& name : names) written = write(outDir / (name + ".png"), placeholder()) && written;
    return written ? 0 : 1;
  }
  ToolLog toolLog;
  Log::setSink(&toolLog);
  Log::setCaptureEnabled(false);
  int drawn = 0;
  {
    engine::World world(contentDir);
    auto& render = engine::RenderSystem::of(world);
    render.setViewport(context->width(), context->height());
    DrawnTemplates templates(contentDir, world.resources());
    for (const std::string& name : names) {
      std::vector<std::uint8_t> picture;
      try {
        picture = drawModel(world, render, templates, name);
        ++drawn;
      } catch (const std::exception& e) {
        say(name + ": " + e.what() + "; its picture is a placeholder");
        picture = placeholder();
      }
      written = write(outDir / (name + ".png"), picture) && written;
    }
  }
  Log::setSink(nullptr);
  std::cout << "renovo_modelpictures: " << drawn << " of " << names.size() << " models drawn\n";
  return written ? 0 : 1;
}

}  // namespace
}  // namespace renovo::modelpictures

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: renovo_modelpictures CONTENT_DIR PLAN OUT_DIR\n";
    return 2;
  }
  try {
    return renovo::modelpictures::run(argv[1], argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "renovo_modelpictures: " << e.what() << "\n";
    return 1;
  }
}
