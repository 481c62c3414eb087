/*
 * Runs a script against the world and reports the outcome. runFile reads a file of bounded size
 * and hands its text to runText, which parses it, checks the command names and then calls the
 * handlers in order. Handlers leave early by exception: fail throws ScriptFailure, a refusing
 * frame hook makes runFrames throw ScriptStop, and runText turns either into a ScriptResult. The
 * frame count is shared: runText resets it, runFrames raises it, and the result reports it.
 */
#include "app/script/script_runner.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/operation_call.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/services.hpp"

namespace renovo::app {

namespace {
// Not derived from std::exception, so a handler that catches std::exception around its own work
// does not swallow a failure by accident.
struct ScriptFailure {
  std::string message;
};
// A separate type from ScriptFailure, because attempt catches that one: a command that retries
// others must not mistake a stop for one more failed try.
struct ScriptStop {};
}  // namespace

// ---- context ----

engine::World& ScriptContext::world() const { return runner_.world(); }

void ScriptContext::fail(const std::string& message) const { throw ScriptFailure{message}; }

void ScriptContext::requireArgs(const ScriptArgs& args, std::size_t min, std::size_t max,
                                const std::string& usage) const {
  // Both limits are included. With usage "PATH", limits 1 and 1 and two arguments, the message
  // reads `wants PATH (got 2 arguments; quote an argument that holds blanks)`.
  if (args.size() >= min && args.size() <= max) return;
  fail("wants " + (usage.empty() ? std::string("no arguments") : usage) + " (got " + std::to_string(args.size()) +
       " argument" + (args.size() == 1 ? "" : "s") + "; quote an argument that holds blanks)");
}

void ScriptContext::runFrames(std::int64_t count) const { runner_.runFrames(count); }

bool ScriptContext::attempt(const std::string& command, const ScriptArgs& args, std::string& failure) {
  // The lookup stands outside the try, so an unknown name fails the outer command instead of
  // returning false.
  const auto it = runner_.commands_.find(command);
  if (it == runner_.commands_.end()) fail("unknown command \"" + command + "\"");
  try {
    // The inner command gets this same context, so line() and command() still describe the outer
    // line. Whatever it changed before failing stays changed, including frames already run.
    it->second(args, *this);
    return true;
  } catch (const ScriptFailure& f) {
    failure = f.message;
    return false;
  }
}

GameObject& ScriptContext::object(const std::string& path) const {
  if (GameObject* o = world().find(path)) return *o;
  fail("no object \"" + path + "\"");
}

Component& ScriptContext::component(GameObject& object, const std::string& className) const {
  std::string error;
  if (Component* c = engine::findComponent(object, className, error)) return *c;
  fail(error);
}

SettingsStore& ScriptContext::settings() const {
  if (SettingsStore* s = runner_.settingsStore()) return *s;
  if (SettingsStore* s = Services::current().settings) return *s;
  fail("no settings store is installed");
}

// ---- runner ----

ScriptRunner::ScriptRunner(engine::World& world, SettingsStore* settings) : world_(world), settings_(settings) {
  registerScriptCommands(*this);
}

void ScriptRunner::addCommand(const std::string& name, ScriptCommand handler) {
  // emplace leaves an existing entry alone and reports false, so the first handler is still in
  // place when this throws.
  if (!commands_.emplace(name, std::move(handler)).second)
    throw std::logic_error("script command registered twice: " + name);
}

// The map's std::less<> lets find take the string_view directly, without building a std::string.
bool ScriptRunner::hasCommand(std::string_view name) const { return commands_.find(name) != commands_.end(); }

void ScriptRunner::runFrames(std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    // The frame is counted before the hook is asked, so the frame after which the hook refuses is
    // part of the total: a refusal after the first of 10 frames reports 1. A count of zero or less
    // runs nothing.
    world_.frame();
    ++framesRun_;
    if (frameHook_ && !frameHook_()) throw ScriptStop{};
  }
}

ScriptResult ScriptRunner::runFile(const std::string& path) {
  auto refuse = [&](const std::string& why) {
    ScriptResult r;
    r.status = ScriptResult::Status::Failed;
    r.message = path + ": " + why;
    return r;
  };
  // A folder opens as a stream that reads as empty, which would hold with no commands.
  std::error_code error;
  // With an error_code, a path that does not exist gives false here instead of an exception, and
  // the failed open below reports it.
  if (std::filesystem::is_directory(path, error)) return refuse("is a folder, not a script");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("the script cannot be opened");
  // Read to one byte past the bound, so that /dev/zero or a runaway file ends here.
  std::string text(kMaxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the end and fail bits, which is the normal case, so only
  // bad() counts as an error and gcount() gives the real length.
  if (in.bad()) return refuse("the script cannot be read");
  text.resize(static_cast<std::size_t>(in.gcount()));
  // The extra byte tells the cases apart: a file of exactly 16777216 bytes is accepted, one with a
  // byte more fills the buffer and is refused.
  if (text.size() > kMaxScriptBytes)
    return refuse("the script is larger than " + std::to_string(kMaxScriptBytes) + " bytes");
  return runText(text, path);
}

ScriptResult ScriptRunner::runText(std::string_view text, const std::string& label) {
  ScriptResult result;
  framesRun_ = 0;
  // `line` is null for syntax errors, where no ScriptLine exists; the message then has only label,
  // number and reason. With a line, it reads like `script:3: press Menu: ...`.
  auto failAt = [&](const ScriptLine* line, int number, const std::string& what) {
    result.status = ScriptResult::Status::Failed;
    result.line = number;
    result.message = label + ":" + std::to_string(number) + ": " + (line ? line->text + ": " : "") + what;
    result.frames = framesRun_;
    return result;
  };

  const ParsedScript script = parseScript(text);
  if (script.errorLine) return failAt(nullptr, script.errorLine, script.error);
  // A mistyped name in the last line is found here, before the first command has changed the
  // world. In `within 5 press Menu`, args[1] is `press`; with fewer than two arguments the line is
  // left to the handler.
  for (const auto& line : script.lines) {
    if (!hasCommand(line.command)) return failAt(&line, line.number, "unknown command \"" + line.command + "\"");
    // `within S COMMAND ...` names a command too.
    if (line.command == "within" && line.args.size() >= 2 && !hasCommand(line.args[1].text))
      return failAt(&line, line.number, "unknown command \"" + line.args[1].text + "\"");
  }

  Log::setCaptureEnabled(true);
  Log::clearCapture();
  for (const auto& line : script.lines) {
    ++result.commands;
    // Each line gets its own context, which points into script.lines, so `script` must not change
    // while commands run.
    ScriptContext context(*this, line);
    try {
      // The iterator is used without a check because the loop above has found every name.
      commands_.find(line.command)->second(line.args, context);
    } catch (const ScriptFailure& f) {
      return failAt(&line, line.number, f.message);
    } catch (const ScriptStop&) {
      result.status = ScriptResult::Status::Stopped;
      result.line = line.number;
      result.message = label + ":" + std::to_string(line.number) + ": stopped before the script ended";
      result.frames = framesRun_;
      return result;
    } catch (const std::exception& e) {
      return failAt(&line, line.number, std::string("error: ") + e.what());
    }
  }
  result.frames = framesRun_;
  return result;
}

}  // namespace renovo::app
