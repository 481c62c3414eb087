#pragma once
// Xvfb on a free display for the window benchmarks when no display is set; stopped at exit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace renovo {

// Xvfb on a free display when none is set; stopped at exit.
struct Display {
  pid_t pid = -1;
  bool ok = false;
  Display() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      ok = true;
      return;
    }
    for (int n = 150; n < 250 && !ok; ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      const std::string name = ":" + std::to_string(n);
      pid = fork();
      if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int i = 0; i < 100 && !ok; ++i) {
        if (std::filesystem::exists(socket)) ok = true;
        else if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (ok) setenv("DISPLAY", name.c_str(), 1);
    }
  }
  ~Display() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

inline Display& display() {
  static Display d;
  return d;
}

}  // namespace renovo
