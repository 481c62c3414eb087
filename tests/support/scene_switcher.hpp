#pragma once
// Asks for another scene, as a menu's play button or a loader does, and keeps using
// itself afterwards, so a switch that freed it at once is caught.
#include <string>

#include "platform/reflection.hpp"
#include "platform/scene.hpp"
#include "support/recorder.hpp"

namespace renovo::test {

class SceneSwitcher : public Component {
  RENOVO_COMPONENT(SceneSwitcher)
  int target = 1;        // build index asked for
  bool onAwake = false;  // asks from its awake step
  int requests = 0;

  void Switch() {
    SceneManager::loadScene(target);
    ++requests;
    trail().push_back(name() + " asked for " + std::to_string(target));
  }

 protected:
  void awake() override {
    if (onAwake) Switch();
  }
};

inline const ClassInfo& SceneSwitcher::staticClass() {
  static const ClassInfo& info = ClassBuilder<SceneSwitcher>("SceneSwitcher")
                                     .field("target", &SceneSwitcher::target)
                                     .field("onAwake", &SceneSwitcher::onAwake)
                                     .field("requests", &SceneSwitcher::requests)
                                     .op("Switch", &SceneSwitcher::Switch)
                                     .build();
  return info;
}

}  // namespace renovo::test
