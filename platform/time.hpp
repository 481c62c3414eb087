#pragma once
#include <cstdint>

namespace renovo {

// Game time is scaled by the time scale (0 freezes it); real time is not. In headless
// mode both advance by the frame step, without waiting.
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void setTimeScale(float scale);
  // Game seconds since start-up.
  static double time();
  // Real seconds since start-up.
  static double realtimeSinceStartup();
  static std::int64_t frameCount();
};

}  // namespace renovo
