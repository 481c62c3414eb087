/*
 * Renders the live scenes of a world as JSON text. dumpScene walks the roots of each scene,
 * addTree appends an object and then its descendants to one flat array, and toJson turns reflected
 * field values into JSON. Nesting shows in the paths alone, and inactive objects are listed with
 * the rest.
 */
#include "app/inspect/scene_dump.hpp"

#include <nlohmann/json.hpp>

#include "app/inspect/json_number.hpp"
#include "app/script/value_text.hpp"
#include "engine/core/world.hpp"
#include "platform/reflection.hpp"

namespace renovo::app {

namespace {

using nlohmann::json;

// No -0: poses and fields read as the log writes them.
json number(double v) { return jsonNumber(v == 0 ? 0.0 : v); }

// Visits the variant inside the value; arrays come back through here for each element, so nested
// arrays keep their shape.
json toJson(const Value& value) {
  struct Visitor {
    json operator()(std::monostate) const { return nullptr; }
    json operator()(std::int64_t v) const { return v; }
    json operator()(double v) const { return number(v); }
    json operator()(bool v) const { return v; }
    json operator()(const std::string& v) const { return v; }
    json operator()(const Vec2& v) const { return json::array({number(v.x), number(v.y)}); }
    json operator()(const Vec3& v) const { return json::array({number(v.x), number(v.y), number(v.z)}); }
    json operator()(const Color& v) const { return json::array({number(v.r), number(v.g), number(v.b), number(v.a)}); }
    // Written as a path and not followed, so objects that refer to each other cannot cause endless
    // recursion.
    json operator()(const Ref<Object>& v) const { return v.get() ? json(objectPath(v.get())) : json(nullptr); }
    json operator()(const std::shared_ptr<Resource>& v) const { return v ? json(v->name()) : json(nullptr); }
    json operator()(const Value::Array& a) const {
      json out = json::array();
      for (const auto& e : a) out.push_back(toJson(e));
      return out;
    }
    // std::any can be built from any copyable type, so a new alternative without an overload of
    // its own may land here and print as null.
    json operator()(const std::any&) const { return nullptr; }
  };
  return std::visit(Visitor{}, value.data);
}

// Appends the parent before its children, giving depth-first order; the recursion goes as deep as
// the hierarchy.
void addTree(const GameObject& o, json& objects) {
  json entry;
  entry["path"] = o.path();
  entry["name"] = o.name();
  entry["tag"] = o.tag();
  entry["layer"] = o.layer();
  entry["active"] = o.activeSelf();
  // Wrapped in a Value so that poses take the same Vec3 path, and the same number formatting, as
  // fields.
  entry["position"] = toJson(Value(o.transform().position()));
  entry["euler"] = toJson(Value(o.transform().eulerAngles()));
  json components = json::array();
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    json fields = json::object();
    // The fields come from the component's class info, so one that is not registered there does
    // not appear.
    for (const FieldInfo& f : c->classInfo().fields) fields[f.name] = toJson(f.get(*c));
    components.push_back({{"class", c->classInfo().name}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
  }
  entry["components"] = std::move(components);
  // `entry` is moved from here and must not be used below.
  objects.push_back(std::move(entry));
  for (const Transform* child : o.transform().children()) addTree(child->gameObject(), objects);
}

}  // namespace

std::string dumpScene(const engine::World& world) {
  json out;
  out["scene"] = world.activeScene() ? json(world.activeScene()->name()) : json(nullptr);
  out["frame"] = world.clock().frame;
  json objects = json::array();
  for (Scene* scene : world.liveScenes())
    for (const GameObject* root : scene->roots())
      if (root->alive()) addTree(*root, objects);
  out["objects"] = std::move(objects);
  return out.dump(2) + "\n";
}

}  // namespace renovo::app
