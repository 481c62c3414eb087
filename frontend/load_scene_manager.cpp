/*
 * Starts a scene change by way of a loading screen. LoadScene puts the scene number, and a
 * callback if given, into the static LoadingScreenSettings and then instantiates the loading
 * canvas. The settings must be filled first, because the fallback without a canvas reads its scene
 * and callback from them.
 */
#include "frontend/load_scene_manager.hpp"

#include <string>

#include "platform/game_object.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/scene_faults.hpp"

namespace renovo::frontend {

Ref<LoadSceneManager> LoadSceneManager::sharedInstance;

// Made on first use, on an object kept across scenes so that a scene change does not take it away.
LoadSceneManager* LoadSceneManager::SharedInstance() {
  if (!sharedInstance) {
    GameObject* holder = GameObject::create("LoadSceneManager");
    sharedInstance = holder->addComponent<LoadSceneManager>();
    keepAcrossScenes(holder);
  }
  return sharedInstance.get();
}

void LoadSceneManager::LoadScene(int SceneNumber) {
  LoadingScreenSettings::sceneNumber = SceneNumber;
  showLoadingCanvas();
}

void LoadSceneManager::LoadScene(int SceneNumber, LoadingScriptDelegate callback) {
  LoadingScreenSettings::loadingCallback = std::move(callback);
  LoadingScreenSettings::sceneNumber = SceneNumber;
  showLoadingCanvas();
}

void LoadSceneManager::showLoadingCanvas() {
  auto canvas = Resources::load<Template>(CanvasTemplate);
  if (!canvas) {
    reportMissing("LoadSceneManager.LoadScene",
                  "there is no " + std::string(CanvasTemplate) + " template, loading scene " +
                      std::to_string(LoadingScreenSettings::sceneNumber) + " without the loading screen");
    loadWithoutLoadingScreen();
    return;
  }
  instantiate(*canvas);
}

void loadWithoutLoadingScreen() {
  if (LoadingScriptDelegate callback = std::move(LoadingScreenSettings::loadingCallback)) {
    // Cleared before the call, so a new callback set from inside this one is not wiped afterwards.
    LoadingScreenSettings::loadingCallback = nullptr;
    callback();
  }
  // Read after the callback has run, so a number it changes is the one loaded.
  SceneManager::loadScene(LoadingScreenSettings::sceneNumber);
}

const ClassInfo& LoadSceneManager::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<LoadSceneManager>("LoadSceneManager")
          .op("LoadScene", static_cast<void (LoadSceneManager::*)(int)>(&LoadSceneManager::LoadScene))
          .build();
  return info;
}

}  // namespace renovo::frontend
