#include "engine/core/resource_cache.hpp"

#include "platform/log.hpp"

namespace renovo::engine {

ResourceCache::ResourceCache(std::string contentDir) : contentDir_(std::move(contentDir)) {}

namespace {
std::mutex g_defaultsMutex;
std::map<std::string, ResourceCache::Loader>& defaultLoaders() {
  static std::map<std::string, ResourceCache::Loader> loaders;
  return loaders;
}
}  // namespace

void ResourceCache::setDefaultLoader(const std::string& kind, Loader loader) {
  std::lock_guard lock(g_defaultsMutex);
  defaultLoaders()[kind] = std::move(loader);
}

void ResourceCache::setLoader(const std::string& kind, Loader loader) {
  std::lock_guard lock(mutex_);
  loaders_[kind] = std::move(loader);
}

std::shared_ptr<Resource> ResourceCache::load(const std::string& kind, const std::string& name) {
  std::lock_guard lock(mutex_);
  const std::string key = kind + "/" + name;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  Loader loader;
  if (auto own = loaders_.find(kind); own != loaders_.end()) {
    loader = own->second;
  } else {
    std::lock_guard defaultsLock(g_defaultsMutex);
    if (auto d = defaultLoaders().find(kind); d != defaultLoaders().end()) loader = d->second;
  }
  if (!loader) {
    log("No loader for resources of kind " + kind + " (asked for " + name + ")");
    return nullptr;
  }
  // Names come from content and scripts: keep them inside the content folder.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    log("Resource name refused: " + key);
    return nullptr;
  }
  try {
    auto res = loader(contentDir_, name);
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

void ResourceCache::add(const std::string& kind, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  cache_[kind + "/" + resource->name()] = std::move(resource);
}

void ResourceCache::clear() {
  std::lock_guard lock(mutex_);
  cache_.clear();
}

}  // namespace renovo::engine
