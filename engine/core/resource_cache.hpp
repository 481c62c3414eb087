#pragma once
// Resources by kind and name, loaded once and shared. Each kind registers one loader for
// every cache; scene loading in the background reaches a cache from its own thread,
// hence the lock.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/resource.hpp"

namespace renovo::engine {

class ResourceCache {
 public:
  // A loader gets the cache (its content folder, and the way to the resources the new one
  // names) and the name; it returns null or throws when the resource cannot be made.
  using Loader = std::function<std::shared_ptr<Resource>(ResourceCache& cache, const std::string& name)>;

  // How many loads may wait on one another (a template placing a template ...).
  static constexpr std::size_t kMaxNestedLoads = 32;

  explicit ResourceCache(std::string contentDir);
  // Every kind's loader, registered once per process by the kind's own subsystem.
  // Registering a kind again replaces its loader (tests stand in for one and put it back).
  static void registerLoader(const std::string& kind, Loader loader);
  static Loader registeredLoader(const std::string& kind);

  const std::string& contentDir() const { return contentDir_; }
  // Null and one log line when the kind is unknown, the loader fails, or the resource
  // needs itself (a template that places itself, directly or through others).
  std::shared_ptr<Resource> load(const std::string& kind, const std::string& name);
  // Makes a resource known under its name without a file (tests, generated content).
  void add(const std::string& kind, std::shared_ptr<Resource> resource);
  void clear();

 private:
  std::string contentDir_;
  std::recursive_mutex mutex_;  // a template's loader loads the resources it names
  std::map<std::string, std::shared_ptr<Resource>> cache_;  // "kind/name"
  // Loads in progress, outermost first; only the thread holding the lock touches it.
  std::vector<std::string> loading_;
};

}  // namespace renovo::engine
