#pragma once
// The loading screen, on the "LoadingCanvas" template: loads the scene that
// LoadingScreenSettings names in the background, shows the studio's pictures, a bar and
// a percent for at least 10 seconds of game time with a hint that changes every 3 or so,
// then hands over to the new scene. It lives in the scene that asked for the load and
// goes with it.
#include <memory>

#include "platform/component.hpp"
#include "platform/resources.hpp"
#include "platform/ui.hpp"

namespace renovo::frontend {

class LoadingScript : public Component {
  RENOVO_COMPONENT(LoadingScript)

  static constexpr float MinimumSeconds = 10.0f;  // of game time, whatever the load takes
  static constexpr float HintSeconds = 3.0f;      // a new hint once this many have passed

  std::shared_ptr<DataAsset> vantorSettings;  // loaded at start, whatever the scene set
  Ref<Image> loadingBar;                      // its fill amount is the share shown so far
  Ref<Image> loadingBarBG;
  Ref<Image> backgroundImage;
  Ref<Image> titleImage;
  Ref<Text> hintText;
  Ref<Text> percentText;
  // Declared by the canvas; the loading itself uses none of them.
  bool isAdShown = false;
  Ref<Text> continueText;
  Ref<GameObject> MenuSound;

  // For tests and tools: seconds shown so far, seconds since the last hint.
  float shownSeconds() const { return timer; }
  float secondsSinceHint() const { return hintTimer; }

 protected:
  void start() override;

 private:
  Routine LoadAsyncLevel();
  void showHint();
  void presentationStep();

  float timer = 0;
  float hintTimer = 0;
};

}  // namespace renovo::frontend
