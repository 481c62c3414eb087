#pragma once
// Plays a script against a running world and checks what happens (docs/script-runner.md).
//
//   ScriptRunner runner(world);
//   ScriptResult r = runner.runText("scene 0\nframes 10\nexpect Floor position 0 0 0\n");
//   if (!r.passed()) std::cerr << r.message << "\n";
//
// Commands live in a table; every subsystem adds its own with addCommand, from its own
// app/script/<x>_commands.cpp, through registerScriptCommands (app/script/script_commands.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/script/script_parser.hpp"

namespace renovo {
class Component;
class GameObject;
class SettingsStore;
}  // namespace renovo
namespace renovo::engine {
class World;
}

namespace renovo::app {

class ScriptRunner;

struct ScriptResult {
  enum class Status {
    Passed,   // every command held
    Failed,   // a command failed, or the script could not be read
    Stopped,  // the frame hook asked to stop (a signal, a closed window)
  };
  Status status = Status::Passed;
  int line = 0;         // the line that failed or stopped; 0 when none
  std::string message;  // "FILE:LINE: COMMAND: what was found"; empty when passed
  int commands = 0;     // commands run, the failing one included
  std::int64_t frames = 0;
  bool passed() const { return status == Status::Passed; }
  int exitCode() const { return passed() ? 0 : 1; }
};

// What a command's handler has besides its arguments.
class ScriptContext {
 public:
  engine::World& world() const;
  ScriptRunner& runner() const { return runner_; }
  int line() const { return line_->number; }
  const std::string& command() const { return line_->command; }

  // Stops the script: the message says what was found instead of what was expected.
  [[noreturn]] void fail(const std::string& message) const;
  // Fails unless there are `min` to `max` arguments; `usage` names them.
  void requireArgs(const ScriptArgs& args, std::size_t min, std::size_t max, const std::string& usage) const;

  // Runs frames the way the script's own `frames` does (per-frame hook included).
  void runFrames(std::int64_t count) const;
  // Runs another command on this line; false, with its message in `failure`, when it
  // fails. A stop or any other error goes on up.
  bool attempt(const std::string& command, const ScriptArgs& args, std::string& failure);
  // The first object in scene order with that path, or a failure naming the path.
  GameObject& object(const std::string& path) const;
  // The object's first component of that class (or of a class derived from it), or a
  // failure naming the classes it has.
  Component& component(GameObject& object, const std::string& className) const;
  // The settings store the runner was given, else the installed one.
  SettingsStore& settings() const;

 private:
  friend class ScriptRunner;
  ScriptContext(ScriptRunner& runner, const ScriptLine& line) : runner_(runner), line_(&line) {}
  ScriptRunner& runner_;
  const ScriptLine* line_;
};

// A handler reports a failure through context.fail(); anything else it throws fails the
// command too, with the exception's text.
using ScriptCommand = std::function<void(const ScriptArgs& args, ScriptContext& context)>;

class ScriptRunner {
 public:
  // Comes with every command of registerScriptCommands. `settings` null: the installed store.
  explicit ScriptRunner(engine::World& world, SettingsStore* settings = nullptr);
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // A second command of the same name is a programming error: std::logic_error.
  void addCommand(const std::string& name, ScriptCommand handler);
  bool hasCommand(std::string_view name) const;

  // Runs after every frame the script runs; returning false stops the script. The window
  // draws here; headless mode checks for SIGINT and SIGTERM.
  void setFrameHook(std::function<bool()> hook) { frameHook_ = std::move(hook); }

  // The whole script is read first: a syntax error or an unknown command fails before
  // anything runs. The log's capture is cleared at the start (expect-log reads it).
  // A folder, a file that cannot be opened or read, or one past kMaxScriptBytes fails
  // without running anything.
  static constexpr std::size_t kMaxScriptBytes = 16u << 20;
  ScriptResult runFile(const std::string& path);
  ScriptResult runText(std::string_view text, const std::string& label = "script");

  engine::World& world() const { return world_; }
  SettingsStore* settingsStore() const { return settings_; }

 private:
  friend class ScriptContext;
  void runFrames(std::int64_t count);

  engine::World& world_;
  SettingsStore* settings_;
  std::map<std::string, ScriptCommand, std::less<>> commands_;
  std::function<bool()> frameHook_;
  std::int64_t framesRun_ = 0;
};

// Installs every subsystem's commands (app/script/script_commands.cpp).
void registerScriptCommands(ScriptRunner& runner);

}  // namespace renovo::app
