#pragma once
// What the scene loader hands to the loading screen: the scene to load next and a callback
// for the moment it is ready to show. Static only, so the values outlive every scene.
#include <functional>

namespace renovo::frontend {

using LoadingScriptDelegate = std::function<void()>;

class LoadingScreenSettings {
 public:
  // Build index of the scene to load next.
  static int sceneNumber;
  // Called once when the new scene is ready to be activated, then cleared; may be empty.
  static LoadingScriptDelegate loadingCallback;
};

}  // namespace renovo::frontend
