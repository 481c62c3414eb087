#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace renovo::test {

// Runs `step` until `done` holds, for at most `bound` seconds of real time (a bound on
// waiting for the network, never a check of its speed). False when the bound ran out.
inline bool pumpUntil(const std::function<void()>& step, const std::function<bool()>& done, double bound = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace renovo::test
