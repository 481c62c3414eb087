#include "engine/core/scene_file.hpp"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/access.hpp"
#include "engine/core/instantiate.hpp"
#include "engine/core/resource_cache.hpp"
#include "engine/core/scene_json.hpp"
#include "engine/core/value_reader.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"

namespace renovo::engine {

using nlohmann::json;
using detail::ComponentAccess;
using detail::GameObjectAccess;

namespace {

FieldType layerType() {
  FieldType t = FieldTraits<int>::type();
  t.intMin = 0;
  t.intMax = 31;
  return t;
}

class Reader {
 public:
  Reader(std::string label, Scene& scene, ResourceCache& resources)
      : label_(std::move(label)), scene_(scene), resources_(resources) {}

  [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const {
    if (objectPath.empty()) throw SceneFileError(label_ + ": " + what);
    throw SceneFileError(label_ + ": object \"" + objectPath + "\": " + what);
  }

  static std::size_t countObjects(const json& list) {
    std::size_t n = 0;
    if (!list.is_array()) return 0;
    for (auto& o : list) {
      ++n;
      if (o.is_object() && o.contains("children")) n += countObjects(o["children"]);
    }
    return n;
  }

  GameObject& build(const json& j, Transform* parent, const std::string& parentPath) {
    if (!j.is_object()) fail(parentPath, "an object entry must be a JSON object");
    static const char* known[] = {"name", "tag", "layer", "active", "position", "euler", "scale",
                                  "components", "children", "template"};
    std::string name = "GameObject";
    if (j.contains("name")) {
      if (!j["name"].is_string()) fail(parentPath, "\"name\" must be a string");
      name = j["name"].get<std::string>();
    } else if (j.contains("template") && j["template"].is_string()) {
      // An unnamed instance is named after its template, not "GameObject".
      name = j["template"].get<std::string>();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    for (auto& [key, v] : j.items()) {
      bool ok = false;
      for (const char* k : known) ok = ok || key == k;
      if (!ok) fail(path, "unknown key \"" + key + "\"");
    }

    GameObject* o;
    if (j.contains("template")) {
      if (!j["template"].is_string()) fail(path, "\"template\" must be a template name");
      auto tmpl = std::dynamic_pointer_cast<Template>(resources_.load(Template::Kind, j["template"].get<std::string>()));
      if (!tmpl) fail(path, "template \"" + j["template"].get<std::string>() + "\" cannot be loaded");
      o = &cloneQuietly(tmpl->root(), scene_, parent);
      o->setName(name);
    } else {
      auto owned = std::make_unique<GameObject>(name);
      o = owned.get();
      GameObjectAccess::setScene(*o, &scene_);
      SceneAccess::objects(scene_).push_back(std::move(owned));
      if (parent) GameObjectAccess::setParentQuietly(*o, parent);
      else SceneAccess::roots(scene_).push_back(o);
    }
    paths_.emplace(path, o);

    if (j.contains("tag")) {
      if (!j["tag"].is_string()) fail(path, "\"tag\" must be a string");
      o->setTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
      Value layer;
      std::string error;
      if (!readJson(layerType(), j["layer"], {}, layer, error)) fail(path, "\"layer\" must be an integer from 0 to 31");
      o->setLayer(static_cast<int>(*layer.as<std::int64_t>()));
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) fail(path, "\"active\" must be true or false");
      GameObjectAccess::setActiveFlag(*o, j["active"].get<bool>());
    }
    if (j.contains("position")) o->transform().setLocalPosition(vec3(j["position"], path, "position"));
    if (j.contains("euler")) o->transform().setLocalEulerAngles(vec3(j["euler"], path, "euler"));
    if (j.contains("scale")) o->transform().setLocalScale(vec3(j["scale"], path, "scale"));

    if (j.contains("components")) {
      if (!j["components"].is_array()) fail(path, "\"components\" must be an array");
      for (auto& cj : j["components"]) {
        if (!cj.is_object() || !cj.contains("class") || !cj["class"].is_string())
          fail(path, "every component needs a \"class\" name");
        const std::string cls = cj["class"].get<std::string>();
        for (auto& [key, v] : cj.items())
          if (key != "class" && key != "enabled" && key != "fields")
            fail(path, "component " + cls + ": unknown key \"" + key + "\"");
        const ClassInfo* info = ClassRegistry::instance().find(cls);
        if (!info) fail(path, "unknown component class \"" + cls + "\"");
        if (!info->create) fail(path, "component class \"" + cls + "\" cannot be created");
        Component* c = o->adoptComponent(info->create());
        if (cj.contains("enabled")) {
          if (!cj["enabled"].is_boolean()) fail(path, "component " + cls + ": \"enabled\" must be true or false");
          ComponentAccess::setEnabledFlag(*c, cj["enabled"].get<bool>());
        }
        if (cj.contains("fields")) {
          if (!cj["fields"].is_object()) fail(path, "component " + cls + ": \"fields\" must be an object");
          pending_.push_back({c, &cj["fields"], path});
        }
      }
    }
    ++built_;
    if (progress_ && total_ > 0) progress_(static_cast<float>(built_) / static_cast<float>(total_));

    if (j.contains("children")) {
      if (!j["children"].is_array()) fail(path, "\"children\" must be an array");
      for (auto& child : j["children"]) build(child, &o->transform(), path);
    }
    return *o;
  }

  // Fields go in after every object exists, so references may point forward.
  void applyFields() {
    const ValueLookup here = lookup();
    for (auto& p : pending_) {
      const ClassInfo& cls = p.component->classInfo();
      for (auto& [name, v] : p.fields->items()) {
        const FieldInfo* f = cls.field(name);
        const std::string where = "field \"" + cls.name + "." + name + "\"";
        if (!f) fail(p.path, where + " does not exist");
        Value value;
        std::string error;
        if (!readJson(f->type, v, here, value, error))
          fail(p.path, where + (error.starts_with('[') ? "" : ": ") + error);
        if (!f->set(*p.component, value))
          fail(p.path, where + ": the value does not fit a " + f->type.typeName);
      }
    }
  }

  void readObjects(const json& list) {
    if (!list.is_array()) fail("", "\"objects\" must be an array");
    for (auto& o : list) build(o, nullptr, "");
  }

  std::function<void(float)> progress_;
  std::size_t total_ = 0;

 private:
  struct PendingFields {
    Component* component;
    const json* fields;
    std::string path;
  };

  Vec3 vec3(const json& j, const std::string& path, const std::string& key) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
      fail(path, "\"" + key + "\" must be an array of 3 numbers");
    Value v;
    std::string error;
    if (!readJson(FieldTraits<Vec3>::type(), j, {}, v, error)) fail(path, "\"" + key + "\": " + error);
    return *v.as<Vec3>();
  }

  // References name objects of this file; resources come from the file's cache.
  ValueLookup lookup() {
    ValueLookup l;
    l.object = [this](const std::string& target) -> GameObject* {
      auto it = paths_.find(target);
      return it == paths_.end() ? nullptr : it->second;
    };
    l.scope = " in this file";
    l.resource = [this](const FieldType& t, const std::string& name) { return resources_.load(t.typeName, name); };
    return l;
  }

  std::string label_;
  Scene& scene_;
  ResourceCache& resources_;
  std::multimap<std::string, GameObject*> paths_;
  std::vector<PendingFields> pending_;
  std::size_t built_ = 0;
};

json parseText(const std::string& text, const std::string& label) {
  std::optional<NumberOverflow> overflow;
  json j;
  try {
    j = parseSceneJson(text, overflow);
  } catch (const json::exception& e) {
    throw SceneFileError(label + ": not valid JSON: " + e.what());
  }
  if (overflow) throw SceneFileError(label + ": " + describeOverflow(j, *overflow));
  return j;
}

json parseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneFileError(path + ": cannot be opened");
  std::stringstream ss;
  ss << in.rdbuf();
  return parseText(ss.str(), path);
}

void readScene(const json& j, const std::string& label, Scene& scene, ResourceCache& resources,
               const std::function<void(float)>& progress) {
  Reader r(label, scene, resources);
  if (!j.is_object() || !j.contains("objects")) r.fail("", "expected an object with an \"objects\" array");
  for (auto& [key, v] : j.items())
    if (key != "objects") r.fail("", "unknown key \"" + key + "\"");
  r.progress_ = progress;
  r.total_ = Reader::countObjects(j["objects"]);
  r.readObjects(j["objects"]);
  r.applyFields();
}

}  // namespace

void readSceneFile(const std::string& path, Scene& scene, ResourceCache& resources,
                   const std::function<void(float)>& progress) {
  readScene(parseFile(path), path, scene, resources, progress);
}

void readSceneText(const std::string& text, const std::string& label, Scene& scene, ResourceCache& resources) {
  readScene(parseText(text, label), label, scene, resources, nullptr);
}

GameObject& readObjectFile(const std::string& path, Scene& storage, ResourceCache& resources) {
  const json j = parseFile(path);
  Reader r(path, storage, resources);
  if (!j.is_object() || !j.contains("object") || j.size() != 1) r.fail("", "expected an object with one \"object\" entry");
  GameObject& root = r.build(j["object"], nullptr, "");
  r.applyFields();
  return root;
}

void registerSceneFileLoaders(ResourceCache& resources) {
  resources.setLoader(Template::Kind, [&resources](const std::string& dir, const std::string& name) {
    auto storage = std::make_unique<Scene>(name, -1);
    readObjectFile(dir + "/templates/" + name + ".json", *storage, resources);
    return std::make_shared<Template>(std::move(storage));
  });
  resources.setLoader(DataAsset::Kind, [&resources](const std::string& dir, const std::string& name) {
    auto storage = std::make_unique<Scene>(name, -1);
    readObjectFile(dir + "/assets/" + name + ".json", *storage, resources);
    return std::make_shared<DataAsset>(std::move(storage));
  });
}

std::string sceneNameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = base.find_last_of('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

}  // namespace renovo::engine

namespace renovo {

Template::Template(std::unique_ptr<Scene> storage) : storage_(std::move(storage)) {
  if (!storage_->roots().empty()) root_ = storage_->roots().front();
}

Template::~Template() = default;

}  // namespace renovo
