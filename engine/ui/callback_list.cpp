#include <cctype>
#include <charconv>
#include <sstream>

#include "engine/core/world.hpp"
#include "platform/callbacks.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"

namespace renovo {

namespace {

struct Binding {
  std::string path;
  std::string className;
  std::string operation;
  std::string argument;
  bool hasArgument = false;
};

bool parseBinding(const std::string& text, Binding& b, std::string& error) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  skipBlanks();
  if (i < text.size() && text[i] == '"') {
    const auto close = text.find('"', i + 1);
    if (close == std::string::npos) {
      error = "the object path's quote is not closed";
      return false;
    }
    b.path = text.substr(i + 1, close - i - 1);
    i = close + 1;
  } else {
    const auto start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    b.path = text.substr(start, i - start);
  }
  skipBlanks();
  const auto start = i;
  while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const std::string member = text.substr(start, i - start);
  const auto dot = member.find('.');
  if (b.path.empty() || dot == std::string::npos || dot == 0 || dot + 1 == member.size()) {
    error = "expected \"PATH CLASS.OPERATION [ARGUMENT]\"";
    return false;
  }
  b.className = member.substr(0, dot);
  b.operation = member.substr(dot + 1);
  skipBlanks();
  if (i < text.size()) {
    std::string arg = text.substr(i);
    while (!arg.empty() && std::isspace(static_cast<unsigned char>(arg.back()))) arg.pop_back();
    if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') arg = arg.substr(1, arg.size() - 2);
    b.argument = arg;
    b.hasArgument = true;
  }
  return true;
}

// A copy's name carries "(Clone)" for each copying; the template's bindings name the original.
std::string originalName(std::string name) {
  const std::string suffix = "(Clone)";
  while (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.resize(name.size() - suffix.size());
  return name;
}

GameObject* resolvePath(const Component* owner, const std::string& path) {
  if (owner && owner->alive()) {
    GameObject& root = owner->transform().root().gameObject();
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    if (head == root.name() || head == originalName(root.name())) {
      if (slash == std::string::npos) return &root;
      if (Transform* t = root.transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
  }
  auto* world = engine::World::current();
  return world ? world->find(path) : nullptr;
}

bool parseNumbers(const std::string& text, std::vector<float>& out) {
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    float v;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size()) return false;
    out.push_back(v);
  }
  return true;
}

bool parseArgument(const Component* owner, const FieldType& type, const std::string& text, Value& out,
                   std::string& error) {
  auto fail = [&](const std::string& what) {
    error = "argument \"" + text + "\" is not " + what;
    return false;
  };
  switch (type.kind) {
    case FieldKind::Int: {
      std::int64_t v;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec == std::errc() && end == text.data() + text.size()) {
        out = Value(v);
        return true;
      }
      for (const auto& [n, value] : type.enumNames)
        if (n == text) {
          out = Value(value);
          return true;
        }
      return fail("a whole number");
    }
    case FieldKind::Float: {
      std::vector<float> v;
      if (!parseNumbers(text, v) || v.size() != 1) return fail("a number");
      out = Value(v[0]);
      return true;
    }
    case FieldKind::Bool:
      if (text == "true" || text == "True") out = Value(true);
      else if (text == "false" || text == "False") out = Value(false);
      else return fail("true or false");
      return true;
    case FieldKind::String: out = Value(text); return true;
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Rgba: {
      std::vector<float> v;
      const std::size_t want = type.kind == FieldKind::Vector2 ? 2 : 3;
      if (!parseNumbers(text, v) || (v.size() != want && !(type.kind == FieldKind::Rgba && v.size() == 4)))
        return fail(std::to_string(want) + " numbers");
      if (type.kind == FieldKind::Vector2) out = Value(Vec2(v[0], v[1]));
      else if (type.kind == FieldKind::Vector3) out = Value(Vec3(v[0], v[1], v[2]));
      else out = Value(Color(v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f));
      return true;
    }
    case FieldKind::Object: {
      if (text == "none") {
        out = Value();
        return true;
      }
      GameObject* o = resolvePath(owner, text);
      Object* target = o && type.resolve ? type.resolve(o) : o;
      if (!target) return fail("an object with a " + type.typeName);
      out = Value(target);
      return true;
    }
    case FieldKind::Resource: {
      auto r = Resources::load(type.typeName, text);
      if (!r) return fail("a " + type.typeName + " resource");
      out = Value(std::move(r));
      return true;
    }
    case FieldKind::Array:
    case FieldKind::Payload: break;
  }
  error = "operations taking a " + type.typeName + " cannot be bound";
  return false;
}

// Runs one binding; false with `error` set when it cannot run. `dryRun` only checks.
bool runBinding(const Component* owner, const std::string& text, const Value& dynamic, bool dryRun,
                std::string& error) {
  Binding b;
  if (!parseBinding(text, b, error)) return false;
  GameObject* target = resolvePath(owner, b.path);
  if (!target) {
    error = "no object \"" + b.path + "\"";
    return false;
  }
  // The object's own switch, as scenes bind it to show and hide panels.
  if (b.className == "GameObject") {
    if (b.operation != "SetActive") {
      error = "GameObject has no operation \"" + b.operation + "\" (it has SetActive)";
      return false;
    }
    bool on = true;
    if (b.hasArgument) {
      Value v;
      if (!parseArgument(owner, FieldTraits<bool>::type(), b.argument, v, error)) return false;
      on = *v.as<bool>();
    } else if (auto* d = dynamic.as<bool>()) {
      on = *d;
    }
    if (!dryRun) target->setActive(on);
    return true;
  }
  const ClassInfo* cls = ClassRegistry::instance().find(b.className);
  if (!cls) {
    error = "no component class \"" + b.className + "\"";
    return false;
  }
  Component* c = target->getComponent(*cls);
  if (!c) {
    error = "\"" + b.path + "\" has no " + b.className;
    return false;
  }
  const OperationInfo* op = c->classInfo().operation(b.operation);
  if (!op) {
    error = b.className + " has no operation \"" + b.operation + "\"";
    return false;
  }
  Value arg;
  if (b.hasArgument) {
    if (!op->hasArgument) {
      error = b.className + "." + b.operation + " takes no argument";
      return false;
    }
    if (!parseArgument(owner, op->argument, b.argument, arg, error)) return false;
  } else if (op->hasArgument) {
    arg = dynamic;
  }
  if (dryRun) return true;
  if (!op->invoke(*c, arg)) {
    error = "the value does not fit " + b.className + "." + b.operation;
    return false;
  }
  return true;
}

}  // namespace

void BoundCalls::invokeBindings(const Component* owner, const Value& argument) const {
  const auto copy = bindings;  // a call may change the list
  for (const auto& text : copy) {
    std::string error;
    if (!runBinding(owner, text, argument, false, error)) log("Callback \"" + text + "\" cannot run: " + error);
  }
}

int BoundCalls::resolvableCount(const Component* owner) const {
  int n = 0;
  for (const auto& text : bindings) {
    std::string error;
    if (runBinding(owner, text, Value(), true, error)) ++n;
  }
  return n;
}

}  // namespace renovo
