#pragma once
// The ads folder's classes, registered once by app/ before any scene loads.

namespace renovo::ads {

void registerAdsClasses();
// Puts the ads manager's start-up hook on the current world; once per world, before its
// first scene loads.
void installAdsStartupHook();

}  // namespace renovo::ads
