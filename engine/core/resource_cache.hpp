#pragma once
// Resources by kind and name, loaded once and shared. Kinds register a loader; scene
// loading in the background reaches this from its own thread, hence the lock.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/resource.hpp"

namespace renovo::engine {

class ResourceCache {
 public:
  // A loader gets the content folder and the name; it returns null or throws when the
  // resource cannot be made.
  using Loader = std::function<std::shared_ptr<Resource>(const std::string& contentDir, const std::string& name)>;

  explicit ResourceCache(std::string contentDir);
  void setLoader(const std::string& kind, Loader loader);
  // A loader every cache falls back on for its kind (subsystems register theirs once).
  static void setDefaultLoader(const std::string& kind, Loader loader);
  // Null and one log line when the kind is unknown or the loader fails.
  std::shared_ptr<Resource> load(const std::string& kind, const std::string& name);
  // Makes a resource known under its name without a file (tests, generated content).
  void add(const std::string& kind, std::shared_ptr<Resource> resource);
  void clear();

 private:
  std::string contentDir_;
  std::recursive_mutex mutex_;  // a template's loader loads the resources it names
  std::map<std::string, Loader> loaders_;
  std::map<std::string, std::shared_ptr<Resource>> cache_;  // "kind/name"
};

}  // namespace renovo::engine
