#include "engine/core/update_list.hpp"

#include "engine/core/access.hpp"
#include "platform/reflection.hpp"

namespace renovo::engine {

using engine::ComponentAccess;
using engine::GameObjectAccess;

const std::vector<Component*>& UpdateList::current(Scene& scene) {
  if (!stale_) return items_;
  stale_ = false;
  items_.clear();
  for (auto& o : SceneAccess::objects(scene)) {
    if (GameObjectAccess::destroyed(*o)) continue;
    for (auto& c : GameObjectAccess::components(*o))
      if (ComponentAccess::started(*c) && !ComponentAccess::destroyed(*c) && c->classInfo().hasUpdate)
        items_.push_back(c.get());
  }
  return items_;
}

void UpdateList::dropDestroyed() {
  // A stale list may hold what has gone with its scene; it is rebuilt before use anyway.
  if (stale_) {
    items_.clear();
    return;
  }
  std::erase_if(items_, [](Component* c) { return ComponentAccess::destroyed(*c); });
}

void UpdateList::clear() {
  items_.clear();
  stale_ = true;
}

}  // namespace renovo::engine
