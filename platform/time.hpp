#pragma once
#include <cstdint>

namespace renovo {

// Game time is scaled by the time scale (0 freezes it); real time is not. In headless
// mode both advance by the frame step, without waiting. Frame times and clocks are
// double throughout: float steps added up drift off the decimal waits they are compared
// with, and a wait would end a frame late.
struct Time {
  static double deltaTime();
  static double unscaledDeltaTime();
  static double timeScale();
  static void setTimeScale(double scale);
  // Game seconds since start-up.
  static double time();
  // Real seconds since start-up.
  static double realtimeSinceStartup();
  static std::int64_t frameCount();
};

}  // namespace renovo
