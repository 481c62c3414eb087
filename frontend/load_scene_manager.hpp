#pragma once
// Scene changes behind the loading screen: records what to load in LoadingScreenSettings
// and puts the "LoadingCanvas" template into the current scene, whose LoadingScript does
// the rest. One instance lives for the whole run.
#include "frontend/loading_screen_settings.hpp"
#include "platform/component.hpp"

namespace renovo::frontend {

class LoadSceneManager : public Component {
  RENOVO_COMPONENT(LoadSceneManager)

  static constexpr const char* CanvasTemplate = "LoadingCanvas";

  // The shared instance; made on first use (a "LoadSceneManager" object kept across
  // scene changes), again when the one before was destroyed.
  static LoadSceneManager* SharedInstance();

  // Leaves a callback that an earlier call set in place.
  void LoadScene(int SceneNumber);
  void LoadScene(int SceneNumber, LoadingScriptDelegate callback);

 private:
  // Without the canvas template the scene is loaded directly, so that nobody is stuck.
  void showLoadingCanvas();
  static Ref<LoadSceneManager> sharedInstance;
};

// The way past the loading screen when it cannot run: the callback (once), then the scene.
void loadWithoutLoadingScreen();

}  // namespace renovo::frontend
