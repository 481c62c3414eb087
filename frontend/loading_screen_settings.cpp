/*
 * Storage for the hand-over values: scene 0 and no callback at first.
 */
#include "frontend/loading_screen_settings.hpp"

namespace renovo::frontend {

int LoadingScreenSettings::sceneNumber = 0;
LoadingScriptDelegate LoadingScreenSettings::loadingCallback;

}  // namespace renovo::frontend
