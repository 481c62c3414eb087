#pragma once
// Runs the real `renovo` executable and collects what it printed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace renovo::test {

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = "/tmp/renovo-app-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ProgramRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

class Program {
 public:
  // Starts RENOVO_BINARY with `args`; its output goes to files in `scratch`.
  // With `prefix`, runs that command with RENOVO_BINARY and `args` as its arguments
  // (setpriv, to drop root's privileges).
  Program(const std::vector<std::string>& args, const ScratchDir& scratch, const std::vector<std::string>& prefix = {})
      : outPath_(scratch.file("stdout.txt")), errPath_(scratch.file("stderr.txt")) {
    std::vector<std::string> all = prefix;
    all.push_back(RENOVO_BINARY);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + all[0]);
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void signal(int sig) { ::kill(pid_, sig); }
  // A program that has not ended after a generous limit is killed, so a hang shows as
  // status 128 + SIGKILL instead of stalling the test run.
  ProgramRun wait() {
    int raw = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (::waitpid(pid_, &raw, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &raw, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    ProgramRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = slurp(outPath_);
    r.err = slurp(errPath_);
    return r;
  }

 private:
  std::string outPath_, errPath_;
  pid_t pid_ = -1;
};

inline ProgramRun runRenovo(const std::vector<std::string>& args, const ScratchDir& scratch,
                            const std::vector<std::string>& prefix = {}) {
  Program p(args, scratch, prefix);
  return p.wait();
}

// Root reads and writes whatever the mode bits say; a case about a write-protected
// file or folder runs as nobody instead.
inline std::vector<std::string> unprivileged() {
  if (::geteuid() != 0) return {};
  return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
}

// Polls until `done` holds or a generous limit passes; the caller asserts on the result.
inline bool eventually(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace renovo::test
