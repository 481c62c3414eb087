/*
 * Hands out shared resources by kind and name, running the kind's loader on the first request and
 * serving later ones from memory. Loaders sit in a process-wide table with its own mutex, while
 * each cache has a lock that it holds during a load, so a loader may call back into the same cache
 * on the same thread. A failed load is logged and not remembered, so the next request tries again.
 */
#include "engine/core/resource_cache.hpp"

#include <algorithm>

#include "platform/log.hpp"

namespace renovo::engine {

namespace {
std::mutex g_loadersMutex;
std::map<std::string, ResourceCache::Loader>& loaders() {
  static std::map<std::string, ResourceCache::Loader> all;
  return all;
}

// Returns a copy, so the loader itself runs without g_loadersMutex held.
ResourceCache::Loader loaderOf(const std::string& kind) {
  std::lock_guard lock(g_loadersMutex);
  auto it = loaders().find(kind);
  return it == loaders().end() ? ResourceCache::Loader() : it->second;
}

// With keys a, b, c, `from` 1 and `last` b this gives "b -> c -> b".
std::string chain(const std::vector<std::string>& keys, std::size_t from, const std::string& last) {
  std::string s;
  for (std::size_t i = from; i < keys.size(); ++i) s += keys[i] + " -> ";
  return s + last;
}
}  // namespace

ResourceCache::ResourceCache(std::string contentDir) : contentDir_(std::move(contentDir)) {}

void ResourceCache::registerLoader(const std::string& kind, Loader loader) {
  std::lock_guard lock(g_loadersMutex);
  loaders()[kind] = std::move(loader);
}

ResourceCache::Loader ResourceCache::registeredLoader(const std::string& kind) { return loaderOf(kind); }

std::shared_ptr<Resource> ResourceCache::load(const std::string& kind, const std::string& name) {
  std::lock_guard lock(mutex_);
  const std::string key = kind + "/" + name;
  // Asked before the loader is looked up, so a resource put in by add() is found even when its
  // kind has no loader.
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  Loader loader = loaderOf(kind);
  if (!loader) {
    log("No loader for resources of kind " + kind + " (asked for " + name + ")");
    return nullptr;
  }
  // Names come from content and scripts: keep them inside the content folder.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    log("Resource name refused: " + key);
    return nullptr;
  }
  // The lock lets this thread back in, so a resource that needs itself would load forever.
  if (auto at = std::find(loading_.begin(), loading_.end(), key); at != loading_.end()) {
    log("Resource " + key + " could not be loaded: it needs itself: " +
        chain(loading_, static_cast<std::size_t>(at - loading_.begin()), key));
    return nullptr;
  }
  if (loading_.size() >= kMaxNestedLoads) {
    log("Resource " + key + " could not be loaded: more than " + std::to_string(kMaxNestedLoads) +
        " loads wait on one another, from " + loading_.front());
    return nullptr;
  }
  loading_.push_back(key);
  // Takes the key off again on every way out, exceptions included, and before the lock is
  // released.
  struct Pop {
    std::vector<std::string>& list;
    ~Pop() { list.pop_back(); }
  } pop{loading_};
  try {
    auto res = loader(*this, name);
    if (!res) {
      log("Resource not found: " + key);
      return nullptr;
    }
    res->setName(name);
    cache_[key] = res;
    return res;
  } catch (const std::exception& e) {
    log("Resource " + key + " could not be loaded: " + e.what());
    return nullptr;
  }
}

// The resource must not be null, as its name makes the key. An entry with the same key is
// replaced.
void ResourceCache::add(const std::string& kind, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  cache_[kind + "/" + resource->name()] = std::move(resource);
}

// Drops only the cache's own references; a resource still held elsewhere lives on.
void ResourceCache::clear() {
  std::lock_guard lock(mutex_);
  cache_.clear();
}

}  // namespace renovo::engine
