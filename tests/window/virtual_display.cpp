/*
 * Runs a private Xvfb server for a test, plays the game on it through a shell, and loads the
 * pictures the game wrote. The constructor forks the server and records its process id and display
 * name only once its socket is up; the destructor stops it by that id. Until then name() is empty,
 * so callers check ready() first.
 */
#include "window/virtual_display.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace renovo::test {

namespace fs = std::filesystem;

bool VirtualDisplay::installed() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (fs::exists(fs::path(dir) / "Xvfb")) return true;
  return false;
}

VirtualDisplay::VirtualDisplay() {
  if (!installed()) return;
  // The process id spreads parallel tests over the numbers: 12345 % 200 is 145, so that process
  // starts at :235 and tries up to :599.
  for (int n = 90 + static_cast<int>(getpid() % 200); n < 600; ++n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (fs::exists(lock) || fs::exists(socket)) continue;
    const std::string display = ":" + std::to_string(n);
    const pid_t child = fork();
    if (child == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
      // Reached only when exec fails; _exit leaves the stdio buffers copied from the parent
      // unflushed.
      _exit(127);
    }
    if (child < 0) return;
    // Ready once its socket exists; gone if the number was taken after all.
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) break;
      if (fs::exists(socket)) {
        // Another test may have taken the number a moment earlier: then ours exits.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (waitpid(child, &status, WNOHANG) == child) break;
        pid_ = child;
        name_ = display;
        return;
      }
      // 100 rounds of 50 ms give the server about five seconds to create its socket.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
}

VirtualDisplay::~VirtualDisplay() {
  // Without this check, kill(-1) would signal every process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

RunResult runGame(const std::string& environment, const std::string& arguments) {
  // The GL driver and D-Bus, loaded by SDL, keep allocations past exit: a sanitizer build
  // would report them as the game's leaks.
  const std::string command = "env " + environment +
                              " LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                              RENOVO_BINARY + " " + arguments + " 2>&1";
  RunResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.output.append(buf.data(), n);
  const int status = pclose(pipe);
  // A shell ended by a signal has no exit code and gives -1, as does a failed popen.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::shared_ptr<Sprite> readScreenshot(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector here.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Sprite::fromEncoded(bytes, path);
}

}  // namespace renovo::test
