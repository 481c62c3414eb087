/*
 * Turns JSON files into game objects inside a Scene, and supplies the loaders for templates and
 * data assets. Text is parsed first; then a Reader works in two passes, creating objects and
 * components in build and setting component fields in applyFields. An object that places a
 * template asks the resource cache for it, which may lead back here to read the template's file on
 * the same thread. Rejected input throws SceneFileError, and objects built before the throw are
 * not removed here.
 */
#include "engine/core/scene_file.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/access.hpp"
#include "engine/core/content_paths.hpp"
#include "engine/core/instantiate.hpp"
#include "engine/core/resource_cache.hpp"
#include "engine/core/scene_json.hpp"
#include "engine/core/value_reader.hpp"
#include "engine/core/world.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"
#include "platform/text.hpp"
#include "platform/world_bounds.hpp"

namespace renovo::engine {

using nlohmann::json;

namespace {

// An int type narrowed to 0 to 31, so readJson does the range check for "layer".
FieldType layerType() {
  FieldType t = FieldTraits<int>::type();
  t.intMin = 0;
  t.intMax = 31;
  return t;
}

// How deep the objects being built on this thread are nested, counted across the
// templates they place (a template loads while the object that places it is built).
thread_local int t_depth = 0;

// Changes the thread's depth for one scope and restores it on any exit, exceptions included. A
// copy would restore it twice, hence no copying.
struct Nest {
  int by;
  explicit Nest(int levels) : by(levels) { t_depth += by; }
  ~Nest() { t_depth -= by; }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;
};

// Levels of the stored tree under `root`, itself included; no recursion, as the tree may
// be as deep as the limit allows.
int heightOf(const GameObject& root) {
  int height = 0;
  std::vector<std::pair<const Transform*, int>> todo{{&root.transform(), 1}};
  while (!todo.empty()) {
    // Copies the pair, since a reference into the vector would dangle after pop_back.
    auto [t, level] = todo.back();
    todo.pop_back();
    height = std::max(height, level);
    for (const Transform* c : t->children()) todo.emplace_back(c, level + 1);
  }
  return height;
}

class Reader {
 public:
  Reader(std::string label, Scene& scene, ResourceCache& resources)
      : label_(std::move(label)), scene_(scene), resources_(resources) {}

  [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const {
    if (objectPath.empty()) throw SceneFileError(label_ + ": " + what);
    throw SceneFileError(label_ + ": object \"" + objectPath + "\": " + what);
  }

  // No recursion: a file may nest far deeper than the builder accepts, and this pass
  // runs first.
  static std::size_t countObjects(const json& list) {
    std::size_t n = 0;
    std::vector<const json*> todo{&list};
    while (!todo.empty()) {
      const json* l = todo.back();
      todo.pop_back();
      // Skipped without an error: readObjects and build report a list that is not an array.
      if (!l->is_array()) continue;
      for (auto& o : *l) {
        // An instance counts as one whatever its template holds, just as build adds one to built_
        // for each entry.
        ++n;
        if (!o.is_object()) continue;
        if (auto c = o.find("children"); c != o.end()) todo.push_back(&*c);
      }
    }
    return n;
  }

  // The path of a file object, names from the file's root joined with "/"; "" for none.
  std::string pathOf(int entry) const {
    // Collected from the object up to its root, then joined backwards: "Door" under "Hall" gives
    // "Hall/Door". An entry of -1 skips the loop and gives "".
    std::vector<const std::string*> names;
    for (int e = entry; e >= 0; e = entries_[static_cast<std::size_t>(e)].parent)
      names.push_back(&entries_[static_cast<std::size_t>(e)].object->name());
    std::string p;
    for (auto it = names.rbegin(); it != names.rend(); ++it) p += (p.empty() ? "" : "/") + **it;
    return p;
  }

  // Needs a real entry index; build handles -1, a root's parent, before calling.
  const std::string& outermostOf(int entry) const {
    while (entries_[static_cast<std::size_t>(entry)].parent >= 0)
      entry = entries_[static_cast<std::size_t>(entry)].parent;
    return entries_[static_cast<std::size_t>(entry)].object->name();
  }

  // Builds one entry and, by recursion, its children. `parent` is the transform to attach to and
  // `parentEntry` its index in entries_; a root has null and -1. Component fields are only queued
  // in pending_ with pointers into the JSON, so the document must stay alive and unchanged until
  // applyFields is done.
  GameObject& build(const json& j, Transform* parent, int parentEntry) {
    // Held until the children are built too, so t_depth is this object's own level: 1 for a
    // scene's root object, 2 for its child.
    const Nest level(1);
    if (!j.is_object()) fail(pathOf(parentEntry), "an object entry must be a JSON object");
    static const char* known[] = {"name",  "tag",   "layer",      "active",   "position",
                                  "euler", "scale", "components", "children", "template"};
    const std::string parentPath = pathOf(parentEntry);
    // The name is settled before the keys are checked, so that later messages can give the
    // object's path.
    std::string name = "GameObject";
    if (j.contains("name")) {
      if (!j["name"].is_string()) fail(parentPath, "\"name\" must be a string");
      name = j["name"].get<std::string>();
    } else if (j.contains("template") && j["template"].is_string()) {
      // An unnamed instance is named after its template, not "GameObject".
      name = j["template"].get<std::string>();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // Named by its outermost object: the full path of an object this deep helps nobody.
    if (t_depth > kMaxNesting)
      fail(parentEntry < 0 ? name : outermostOf(parentEntry),
           "objects nested more than " + std::to_string(kMaxNesting) + " levels deep");
    // A misspelled key is an error here; otherwise it would be ignored without a word.
    for (auto& [key, v] : j.items()) {
      bool ok = false;
      for (const char* k : known) ok = ok || key == k;
      if (!ok) fail(path, "unknown key \"" + key + "\"");
    }

    GameObject* o;
    if (j.contains("template")) {
      if (!j["template"].is_string()) fail(path, "\"template\" must be a template name");
      const std::string tname = j["template"].get<std::string>();
      std::shared_ptr<Template> tmpl;
      {
        // Its root takes this object's level.
        const Nest lend(-1);
        // For an object at level 5 the depth drops to 4 during the load, and the template root's
        // own Nest brings it back to 5.
        tmpl = std::dynamic_pointer_cast<Template>(resources_.load(Template::Kind, tname));
      }
      if (!tmpl) fail(path, "template \"" + tname + "\" cannot be loaded");
      // Needed besides the check during loading, because a cached template may have been loaded at
      // a shallower level. At level 250 a template 7 levels high ends at 249 + 7 = 256 and passes;
      // one of 8 levels fails.
      if (t_depth - 1 + heightOf(tmpl->root()) > kMaxNesting)
        fail(path,
             "template \"" + tname + "\" would nest objects more than " + std::to_string(kMaxNesting) + " levels deep");
      o = &cloneQuietly(tmpl->root(), scene_, parent);
      o->setName(name);
    } else {
      o = World::createObject(name, scene_, parent);
    }
    // Comes after the object has its final name, which addEntry uses as a key. Only the instance
    // itself gets an entry, so object references in this file cannot reach the insides of a
    // template.
    const int entry = addEntry(o, parentEntry);

    // From here on only keys that are present are applied, so an instance keeps what its clone
    // came with unless the entry overrides it.
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) fail(path, "\"tag\" must be a string");
      o->setTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
      Value layer;
      std::string error;
      // An integer needs no object or resource lookup, hence the empty one. The reader's own error
      // text gives way to one fixed message.
      if (!readJson(layerType(), j["layer"], {}, layer, error)) fail(path, "\"layer\" must be an integer from 0 to 31");
      o->setLayer(static_cast<int>(*layer.as<std::int64_t>()));
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) fail(path, "\"active\" must be true or false");
      GameObjectAccess::setActiveFlag(*o, j["active"].get<bool>());
    }
    if (j.contains("position")) {
      const Vec3 p = vec3(j["position"], path, "position");
      if (!insideWorld(p))
        fail(path, "\"position\": " + toText(p) + " is farther than " + toText(WorldBound) + " from the origin");
      o->transform().setLocalPosition(p);
    }
    if (j.contains("euler")) o->transform().setLocalEulerAngles(vec3(j["euler"], path, "euler"));
    if (j.contains("scale")) {
      const Vec3 s = vec3(j["scale"], path, "scale");
      if (!saneScale(s))
        fail(path, "\"scale\": " + toText(s) + " is not from " + toText(MinScale) + " to " + toText(MaxScale) +
                       " either way on each axis");
      o->transform().setLocalScale(s);
    }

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
        // A class can be registered without a way to create it, so being found is not enough.
        if (!info->create) fail(path, "component class \"" + cls + "\" cannot be created");
        // Created anew for each item, on a template instance too: the list adds components and
        // does not edit the cloned ones.
        Component* c = o->adoptComponent(info->create());
        if (cj.contains("enabled")) {
          if (!cj["enabled"].is_boolean()) fail(path, "component " + cls + ": \"enabled\" must be true or false");
          ComponentAccess::setEnabledFlag(*c, cj["enabled"].get<bool>());
        }
        if (cj.contains("fields")) {
          if (!cj["fields"].is_object()) fail(path, "component " + cls + ": \"fields\" must be an object");
          // Queued in file order, a parent's components before its children's, and applied in that
          // order.
          pending_.push_back({c, &cj["fields"], entry});
        }
      }
    }
    // Counted before the children are built, so progress rises on the way down: a root with one
    // child reports 0.5, then 1. With total_ at 0, as in readObjectFile, nothing is reported.
    ++built_;
    if (progress_ && total_ > 0) progress_(static_cast<float>(built_) / static_cast<float>(total_));

    if (j.contains("children")) {
      if (!j["children"].is_array()) fail(path, "\"children\" must be an array");
      // On a template instance these are attached to the same transform as the cloned children.
      for (auto& child : j["children"]) build(child, &o->transform(), entry);
    }
    return *o;
  }

  // Fields go in after every object exists, so references may point forward.
  void applyFields() {
    // Resolves names through entries_, which is complete only after the last build call.
    const ValueLookup here = lookup();
    for (auto& p : pending_) {
      const ClassInfo& cls = p.component->classInfo();
      const std::string path = pathOf(p.entry);
      for (auto& [name, v] : p.fields->items()) {
        // Looked up in the component's own class record, so an unknown or read-only field is
        // refused before its value is read.
        const FieldInfo* f = cls.field(name);
        const std::string where = "field \"" + cls.name + "." + name + "\"";
        if (!f) fail(path, where + " does not exist");
        if (f->readOnly()) fail(path, where + " is read-only");
        Value value;
        std::string error;
        // An error that begins with "[" carries an index and joins the field directly, as in field
        // "Door.stops"[2]; other errors get ": " in between.
        if (!readJson(f->type, v, here, value, error)) fail(path, where + (error.starts_with('[') ? "" : ": ") + error);
        // The setter may still refuse a value that readJson accepted for the type.
        if (!f->set(*p.component, value)) fail(path, where + ": the value does not fit a " + f->type.typeName);
      }
    }
  }

  void readObjects(const json& list) {
    if (!list.is_array()) fail("", "\"objects\" must be an array");
    for (auto& o : list) build(o, nullptr, -1);
  }

  // Set both before readObjects: build divides by total_ for each object it reports.
  std::function<void(float)> progress_;
  std::size_t total_ = 0;

 private:
  // Owns nothing: the component belongs to its object, the fields to the parsed document.
  struct PendingFields {
    Component* component;
    const json* fields;
    int entry;
  };
  // The file's own objects (not the insides of template instances), in file order.
  struct Entry {
    GameObject* object;
    int parent;
  };

  // Files the object under its parent's index and its name, roots under -1. Same-named siblings
  // share one list, which stays in file order because entries are added in that order.
  int addEntry(GameObject* o, int parent) {
    const int entry = static_cast<int>(entries_.size());
    entries_.push_back({o, parent});
    byName_[{parent, o->name()}].push_back(entry);
    return entry;
  }

  // The first object in file order with this path: a depth-first walk that tries
  // same-named siblings in order, without recursion.
  GameObject* findPath(std::string_view path) const {
    // Splits at each "/": "A/B" gives A and B. Even an empty path gives one name, the empty one,
    // so names[0] exists for the first push.
    std::vector<std::string_view> names;
    for (std::size_t at = 0;;) {
      const std::size_t slash = path.find('/', at);
      names.push_back(path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
      if (slash == std::string_view::npos) break;
      at = slash + 1;
    }
    std::vector<std::pair<int, std::size_t>> todo;  // an entry matching names[0..k]
    auto push = [&](int parent, std::size_t k) {
      auto it = byName_.find({parent, std::string(names[k])});
      if (it == byName_.end()) return;
      // Pushed backwards so that the first in file order is popped first. For "A/B" with two roots
      // named A, the first is tried; if it has no B it pushes nothing, and the second A is popped
      // next.
      for (auto e = it->second.rbegin(); e != it->second.rend(); ++e) todo.emplace_back(*e, k);
    };
    push(-1, 0);
    while (!todo.empty()) {
      auto [entry, k] = todo.back();
      todo.pop_back();
      if (k + 1 == names.size()) return entries_[static_cast<std::size_t>(entry)].object;
      push(entry, k + 1);
    }
    return nullptr;
  }

  Vec3 vec3(const json& j, const std::string& path, const std::string& key) {
    // Checks the shape first for a plain message; readJson then converts and may still refuse the
    // numbers.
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
    // Captures this Reader, so the lookup must not outlive it.
    l.object = [this](const std::string& target) -> GameObject* { return findPath(target); };
    l.scope = " in this file";
    // The field type's name serves as the resource kind, so setting a field can run another
    // loader.
    l.resource = [this](const FieldType& t, const std::string& name) { return resources_.load(t.typeName, name); };
    return l;
  }

  std::string label_;
  Scene& scene_;
  ResourceCache& resources_;
  std::vector<Entry> entries_;
  std::map<std::pair<int, std::string>, std::vector<int>> byName_;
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
  // The parse itself succeeded with null in place of the number, and that document supplies the
  // names for the message.
  if (overflow) throw SceneFileError(label + ": " + describeOverflow(j, *overflow));
  return j;
}

json parseFile(const std::string& path) {
  // Binary mode passes the bytes to the parser without newline translation.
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
  // Counted before the first object is built, as each progress step needs the total.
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
  // The size check refuses any further key beside "object".
  if (!j.is_object() || !j.contains("object") || j.size() != 1)
    r.fail("", "expected an object with one \"object\" entry");
  // Owned by `storage`, so the returned reference is good only as long as that scene keeps the
  // object.
  GameObject& root = r.build(j["object"], nullptr, -1);
  r.applyFields();
  return root;
}

void registerSceneFileLoaders() {
  ResourceCache::registerLoader(Template::Kind, [](ResourceCache& cache, const std::string& name) {
    // The object tree gets a scene of its own, which the new Template takes over. If reading
    // throws, the scene is freed here and ResourceCache::load logs the message and returns null.
    auto storage = std::make_unique<Scene>(name, -1);
    readObjectFile(contentFilePath(cache.contentDir(), "templates/" + name + ".json"), *storage, cache);
    return std::make_shared<Template>(std::move(storage));
  });
  ResourceCache::registerLoader(DataAsset::Kind, [](ResourceCache& cache, const std::string& name) {
    auto storage = std::make_unique<Scene>(name, -1);
    readObjectFile(cache.contentDir() + "/assets/" + name + ".json", *storage, cache);
    return std::make_shared<DataAsset>(std::move(storage));
  });
}

// Cuts at the last "/" and then at the last dot: "a/b.c.json" gives "b.c", and a name without a
// dot is kept whole.
std::string sceneNameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = base.find_last_of('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

}  // namespace renovo::engine

namespace renovo {

Template::Template(std::unique_ptr<Scene> storage) : storage_(std::move(storage)) {
  // Reads storage_, not the parameter, which has been moved from. With no roots, root_ keeps its
  // initial value.
  if (!storage_->roots().empty()) root_ = storage_->roots().front();
}

Template::~Template() = default;

}  // namespace renovo
