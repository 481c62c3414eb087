/*
 * Runs callbacks written as text, each naming an object, a class with an operation and perhaps an
 * argument. A binding is parsed, its object is looked up, and an OperationCall is resolved and
 * then invoked, unless only a check was asked for. Running, counting and checking share
 * runBinding, so they agree on what can be parsed, found and resolved.
 */
#include <cctype>

#include "engine/core/operation_call.hpp"
#include "engine/core/world.hpp"
#include "platform/callbacks.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"

namespace renovo {

namespace {

// One parsed binding; argument has a meaning only when hasArgument is set.
struct Binding {
  std::string path;
  std::string className;
  std::string operation;
  engine::TextWord argument;
  bool hasArgument = false;
};

bool parseBinding(const std::string& text, Binding& b, std::string& error) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  skipBlanks();
  // Quotes let a path contain blanks. There is no escape, so the next quote mark ends the path.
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
  // The first dot divides the member, so Door.open.now would give class Door and operation
  // open.now. Both sides must have text.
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
    // The argument is the whole rest of the text, inner blanks included. Trailing blanks are gone
    // by now, so a closing quote is the last character. A lone quote mark is too short to be a
    // pair and stays as plain text.
    b.argument.quoted = arg.size() >= 2 && arg.front() == '"' && arg.back() == '"';
    b.argument.text = b.argument.quoted ? arg.substr(1, arg.size() - 2) : arg;
    b.hasArgument = true;
  }
  return true;
}

// A copy's name carries "(Clone)" for each copying; the template's bindings name the original.
std::string originalName(std::string name) {
  // Lamp(Clone)(Clone) becomes Lamp, while a name that is nothing but the suffix is kept, so the
  // result is not emptied.
  const std::string suffix = "(Clone)";
  while (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.resize(name.size() - suffix.size());
  return name;
}

// Where a binding's objects are looked up: the loaded scenes, or (for a check) one scene.
using SceneScope = const Scene*;

// The owner's own tree is asked first, so a binding to Menu/Start inside Menu(Clone) finds the
// copy's own child. If the root's name or the rest of the path does not match, or the owner is
// null or no longer alive, the search goes on in the given scene, or else in the current world.
GameObject* resolvePath(const Component* owner, const std::string& path, SceneScope scope = nullptr) {
  if (owner && owner->alive()) {
    GameObject& root = owner->transform().root().gameObject();
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    if (head == root.name() || head == originalName(root.name())) {
      if (slash == std::string::npos) return &root;
      if (Transform* t = root.transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
  }
  if (scope) return engine::World::findIn(*scope, path);
  auto* world = engine::World::current();
  return world ? world->find(path) : nullptr;
}

// Runs one binding; false with `error` set when it cannot run. `dryRun` only checks.
bool runBinding(const Component* owner, const std::string& text, const Value& dynamic, bool dryRun,
                std::string& error, SceneScope scope = nullptr) {
  Binding b;
  if (!parseBinding(text, b, error)) return false;
  GameObject* target = resolvePath(owner, b.path, scope);
  if (!target) {
    error = "no object \"" + b.path + "\"";
    return false;
  }
  engine::ValueLookup lookup;
  // Objects named in the argument follow the same rule as the target, so a copy's arguments can
  // also stay within the copy.
  lookup.object = [owner, scope](const std::string& path) { return resolvePath(owner, path, scope); };
  lookup.resource = [](const FieldType& t, const std::string& name) {
    return t.load ? t.load(name) : Resources::load(t.typeName, name);
  };
  engine::OperationCall call;
  if (!call.resolve(*target, b.className + "." + b.operation, b.hasArgument ? &b.argument : nullptr, lookup, error))
    return false;
  // A dry run ends once the call is resolved, so it does not report errors that only invoke would
  // give.
  return dryRun || call.invoke(dynamic, error);
}

}  // namespace

void BoundCalls::invokeBindings(const Component* owner, const Value& argument) const {
  const auto copy = bindings;  // a call may change the list
  for (const auto& text : copy) {
    std::string error;
    // A binding that fails is logged and the rest of the list still runs.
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

std::string BoundCalls::problemIn(const Scene& scope, const Component& owner, const std::string& binding) {
  std::string error;
  // An empty result means the binding resolves. The owner's tree still comes before the scene
  // given.
  if (runBinding(&owner, binding, Value(), true, error, &scope)) return {};
  return error;
}

}  // namespace renovo
