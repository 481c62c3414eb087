/*
 * Runs the loading screen from its start to the hand-over. start fetches the settings asset, fills
 * the pictures and launches the LoadAsyncLevel routine, or takes the direct way when the asset is
 * absent. The routine begins the load with activation held back, drives presentationStep until the
 * minimum has passed, then polls the load until the new scene may take over. LoadingScreenSettings
 * must be filled before start runs.
 */
#include "frontend/loading_script.hpp"

#include <string>

#include "frontend/load_scene_manager.hpp"
#include "frontend/loading_screen_settings.hpp"
#include "platform/reflection.hpp"
#include "platform/scene.hpp"
#include "platform/scene_faults.hpp"
#include "platform/services.hpp"
#include "platform/time.hpp"
#include "services/vantor_settings.hpp"

namespace renovo::frontend {

using studio::VantorSettings;

namespace {

void switchOff(GameObject* object) {
  if (object) object->setActive(false);
}

template <class T>
GameObject* objectOf(const Ref<T>& ref) {
  return ref ? &ref->gameObject() : nullptr;
}

}  // namespace

void LoadingScript::start() {
  vantorSettings = VantorSettings::LoadAsset();
  const VantorSettings* settings = VantorSettings::In(vantorSettings);
  // The fallback already loads the scene, so returning here keeps the routine from loading it a
  // second time.
  if (!settings) {
    reportMissing("LoadingScript", "there are no VantorSettings, loading scene " +
                                       std::to_string(LoadingScreenSettings::sceneNumber) +
                                       " without the loading screen");
    loadWithoutLoadingScreen();
    return;
  }
  if (backgroundImage) backgroundImage->sprite = settings->Loading_Screen_Background_Sprite;
  else reportMissing("LoadingScript.backgroundImage", "no image for the background picture");
  if (titleImage) titleImage->sprite = settings->Loading_Screent_Title_Sprite;
  else reportMissing("LoadingScript.titleImage", "no image for the title picture");
  // The timers add up game time, so a scale of 0 left by a paused scene would keep the minimum
  // from ever passing.
  Time::setTimeScale(1);
  if (loadingBar) loadingBar->setFillAmount(0);
  showHint();
  startRoutine(LoadAsyncLevel());
}

void LoadingScript::showHint() {
  if (!hintText) return;
  const VantorSettings* settings = VantorSettings::In(vantorSettings);
  // No hints authored: the line stays empty and the load goes on.
  if (!settings || settings->Loading_Hint_Texts.empty()) {
    hintText->text.clear();
    return;
  }
  const auto& hints = settings->Loading_Hint_Texts;
  RandomSource* random = Services::current().random;
  // The upper bound has to be exclusive for the index to fit: 4 hints need 0 to 3. Without a
  // random service the first hint is used. The same hint may come twice running.
  const int index = random ? random->range(0, static_cast<int>(hints.size())) : 0;
  hintText->text = hints[static_cast<std::size_t>(index)];
}

void LoadingScript::presentationStep() {
  const float dt = Time::deltaTime();
  hintTimer += dt;
  // Restarts from 0, dropping the excess: with steps of 0.4 seconds the hint changes on the
  // eighth, at 3.2.
  if (hintTimer > HintSeconds) {
    hintTimer = 0;
    showHint();
  }
  timer += dt;
  // At timer 2.5 the bar gets 0.25 and the percent line reads 25%.
  if (loadingBar) loadingBar->setFillAmount(timer / MinimumSeconds);
  // The share of the minimum shown, not of the load; it passes 100 on a long last frame.
  if (percentText) percentText->text = std::to_string(static_cast<int>(timer / MinimumSeconds * 100.0f)) + "%";
}

Routine LoadingScript::LoadAsyncLevel() {
  std::shared_ptr<SceneLoad> load = SceneManager::loadSceneAsync(LoadingScreenSettings::sceneNumber);
  // Set before the routine first waits, so that a quick load cannot replace the screen before the
  // minimum is up.
  load->setAllowActivation(false);
  // The first step now, the second at the end of this same frame, then one at the end of each.
  while (timer < MinimumSeconds) {
    presentationStep();
    co_await Wait::endOfFrame();
  }
  while (!load->isDone()) {
    // 0.9 is taken as loaded and waiting for activation. The block may run on several frames until
    // the load is done; clearing the callback keeps it to one call.
    if (load->progress() >= 0.9f) {
      if (LoadingScreenSettings::loadingCallback) {
        LoadingScreenSettings::loadingCallback();
        LoadingScreenSettings::loadingCallback = nullptr;
      }
      // The pictures stay until the new scene replaces the screen.
      switchOff(objectOf(percentText));
      switchOff(objectOf(loadingBar));
      switchOff(objectOf(hintText));
      switchOff(objectOf(loadingBarBG));
      load->setAllowActivation(true);
    }
    co_await Wait::nextFrame();
  }
}

const ClassInfo& LoadingScript::staticClass() {
  // Built on the first call; later calls return the same description.
  static const ClassInfo& info =
      ClassBuilder<LoadingScript>("LoadingScript")
          .field("vantorSettings", &LoadingScript::vantorSettings)
          .field("loadingBar", &LoadingScript::loadingBar)
          .field("loadingBarBG", &LoadingScript::loadingBarBG)
          .field("backgroundImage", &LoadingScript::backgroundImage)
          .field("titleImage", &LoadingScript::titleImage)
          .field("hintText", &LoadingScript::hintText)
          .field("percentText", &LoadingScript::percentText)
          .field("isAdShown", &LoadingScript::isAdShown)
          .field("continueText", &LoadingScript::continueText)
          .field("MenuSound", &LoadingScript::MenuSound)
          .property<float>(
              "timer", [](const LoadingScript& s) { return s.timer; }, [](LoadingScript& s, float v) { s.timer = v; })
          .property<float>(
              "hintTimer", [](const LoadingScript& s) { return s.hintTimer; },
              [](LoadingScript& s, float v) { s.hintTimer = v; })
          .build();
  return info;
}

}  // namespace renovo::frontend
