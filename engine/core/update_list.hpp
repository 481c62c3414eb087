#pragma once
// The components of one live scene whose class has an every-frame step, in scene order:
// objects in creation order, each object's components in order. It is rebuilt from the
// scene only after something changed it, so a frame over a scene of still objects
// visits none of them.
#include <vector>

#include "platform/component.hpp"
#include "platform/scene.hpp"

namespace renovo::engine {

class UpdateList {
 public:
  // A component started or an object moved in: the next walk rebuilds the list first.
  void invalidate() { stale_ = true; }
  // The list as of now. Entries may since have been destroyed, disabled or moved to
  // another scene; the walk checks. The vector does not change until the next call.
  const std::vector<Component*>& current(Scene& scene);
  // Forgets destroyed components, while their memory is still there to ask.
  void dropDestroyed();
  void clear();

 private:
  std::vector<Component*> items_;
  bool stale_ = true;
};

}  // namespace renovo::engine
