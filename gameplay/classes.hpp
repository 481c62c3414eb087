#pragma once
// The game scene's component classes. app/ registers them once, before any scene loads,
// so that scene files, UI bindings and the script runner find them by name.
namespace renovo::gameplay {

void registerGameplayClasses();

}  // namespace renovo::gameplay
