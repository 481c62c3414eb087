/*
 * Checks an address against a short list of schemes and passes it as one argument to a handler
 * program, which is started without a shell and not waited for. open() first collects children
 * that have ended, then checks the address, spawns the program and stores its pid in running_.
 * That list is guarded by mutex_, and a pid stays in it until waitpid() shows there is nothing
 * left to collect.
 */
#include "device/xdg_link_opener.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/log.hpp"

extern char** environ;

namespace renovo::device {
namespace {

constexpr size_t kMaxAddressLength = 8192;

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isControlOrSpace(char c) {
  // In a signed char the bytes of UTF-8 text are negative and would all pass the <= 0x20 test
  // without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7f;
}

// Maps ASCII letters only, so the locale cannot change how a scheme compares.
std::string lowercase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return result;
}

}  // namespace

std::string printableAddress(const std::string& address) {
  std::string result;
  for (char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) result.push_back(c);
    if (result.size() >= 200) return result + "...";
  }
  return result;
}

bool isOpenableAddress(const std::string& address) {
  if (address.empty() || address.size() > kMaxAddressLength) return false;
  if (std::any_of(address.begin(), address.end(), isControlOrSpace)) return false;

  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  if (!isAsciiAlpha(address.front())) return false;
  const size_t colon = address.find(':');
  if (colon == std::string::npos) return false;
  for (size_t i = 1; i < colon; ++i) {
    const char c = address[i];
    if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  const std::string scheme = lowercase(std::string_view(address).substr(0, colon));
  const std::string_view rest = std::string_view(address).substr(colon + 1);

  if (scheme == "market") return !rest.empty();
  if (scheme != "http" && scheme != "https") return false;
  // A web address needs an authority with a host: "//host...".
  if (rest.substr(0, 2) != "//") return false;
  // Narrows the text down to the host: "//user@host:80/x" gives "user@host:80", then "host:80",
  // then "host". "//user@:80" leaves nothing and is refused.
  std::string_view authority = rest.substr(2);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // A bracketed IPv6 host has colons of its own, so it is not cut at the first one.
  if (!authority.empty() && authority.front() != '[') authority = authority.substr(0, authority.find(':'));
  return !authority.empty();
}

XdgLinkOpener::XdgLinkOpener(std::string program) : program_(std::move(program)) {}

XdgLinkOpener::~XdgLinkOpener() { reapFinished(); }

void XdgLinkOpener::reapFinished() {
  std::lock_guard lock(mutex_);
  // Waiting on our own pids only leaves other children to whoever started them.
  std::erase_if(running_, [](pid_t pid) {
    int status = 0;
    const pid_t result = ::waitpid(pid, &status, WNOHANG);
    // A result of 0 means still running, and the pid stays. ECHILD means it is no longer ours to
    // collect, so keeping it would make the list grow for nothing.
    return result == pid || (result < 0 && errno == ECHILD);
  });
}

bool XdgLinkOpener::open(const std::string& address) {
  reapFinished();
  if (!isOpenableAddress(address)) {
    log("Refused to open address: " + printableAddress(address));
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The handler's chatter must not end up in the game's output, and it must not
  // read the game's input.
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  // Signals the game blocks or ignores are no business of the browser.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, unlike one with a handler, so these are set back
  // by name.
  for (int number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, number);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  // Its own session: a Ctrl-C in the game's terminal does not close the browser.
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attributes, flags);

  // argv takes pointers to writable characters, hence the local copies, which last until the spawn
  // has returned.
  std::string program = program_;
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp() returns the error number itself and need not set errno.
  if (error != 0) {
    log("Could not start " + program_ + " to open an address: " + std::strerror(error));
    return false;
  }
  // Locked only now: reapFinished() takes the same mutex at the top of open(), and it is not
  // recursive.
  std::lock_guard lock(mutex_);
  running_.push_back(pid);
  return true;
}

}  // namespace renovo::device
