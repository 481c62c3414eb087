/*
 * Looks up component classes, their fields and their operations by name, and converts loosely
 * typed values to numbers. Class records live in one process-wide registry that owns them; lookups
 * hand out plain pointers into it, and an unknown name gives null. One mutex guards the registry's
 * list and its name index, while a search inside a found record takes no lock.
 */
#include "platform/reflection.hpp"

#include <cmath>
#include <stdexcept>

namespace renovo {

const FieldInfo* ClassInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* ClassInfo::operation(std::string_view n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

ClassRegistry& ClassRegistry::instance() {
  static ClassRegistry registry;
  return registry;
}

const ClassInfo& ClassRegistry::add(ClassInfo info) {
  std::lock_guard lock(mutex_);
  // Checked before anything is stored, so the throw leaves the registry as it was.
  if (byName_.count(info.name)) throw std::logic_error("component class registered twice: " + info.name);
  // Each record has its own allocation, so pointers already handed out stay valid when the vector
  // grows.
  classes_.push_back(std::make_unique<ClassInfo>(std::move(info)));
  const ClassInfo* stored = classes_.back().get();
  byName_.emplace(stored->name, stored);
  return *stored;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
  std::lock_guard lock(mutex_);
  std::vector<const ClassInfo*> out;
  for (auto& [name, cls] : byName_) out.push_back(cls);
  return out;
}

namespace engine {

// Leaves `out` untouched when it returns false. 3.0 gives 3; 3.5, NaN, infinity and magnitudes
// from 9.0e15 up are refused, which keeps the cast in range.
bool toInt(const Value& v, std::int64_t& out) {
  if (auto* i = v.as<std::int64_t>()) {
    out = *i;
    return true;
  }
  // A float with no fractional part is an integer too (a binding typed as "1.0").
  if (auto* d = v.as<double>(); d && std::isfinite(*d) && std::floor(*d) == *d && std::abs(*d) < 9.0e15) {
    out = static_cast<std::int64_t>(*d);
    return true;
  }
  return false;
}

bool toDouble(const Value& v, double& out) {
  if (auto* d = v.as<double>()) {
    out = *d;
    return true;
  }
  if (auto* i = v.as<std::int64_t>()) {
    // Integers beyond 2^53 may be rounded here.
    out = static_cast<double>(*i);
    return true;
  }
  return false;
}

}  // namespace engine
}  // namespace renovo
