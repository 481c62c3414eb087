// Script commands that play the controls: `input NAME VALUE` and `key NAME down|up`.
#include <charconv>
#include <cmath>

#include "app/script_runner.hpp"
#include "engine/input/input_system.hpp"
#include "platform/input.hpp"

namespace renovo::app {

namespace {

// Overrides a named axis or button: `input Horizontal 1`, `input Jump 1`, `input "Mouse X" none`.
void inputCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 2, "NAME VALUE|none");
  const std::string& name = args[0].text;
  if (!engine::InputSystem::isAxisName(name) && !engine::InputSystem::isButtonName(name))
    ctx.fail("\"" + name + "\" is not an input axis or button (Horizontal, Vertical, \"Mouse X\", \"Mouse Y\", Jump)");
  auto& input = engine::InputSystem::of(ctx.world());
  const ScriptWord& word = args[1];
  if (!word.quoted && word.text == "none") {
    input.clearOverride(name);
    return;
  }
  float value = 0;
  const char* begin = word.text.data();
  const char* end = begin + word.text.size();
  auto [stop, err] = std::from_chars(begin, end, value);
  if (err != std::errc() || stop != end || !std::isfinite(value))
    ctx.fail("\"" + word.text + "\" is not a number or none");
  input.setOverride(name, value);
}

// Presses or lets go of a key: `key LeftShift down`, `key W up`, `key 304 down`.
void keyCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 2, "KEY down|up");
  int code = 0;
  if (!keyCodeFromName(args[0].text, code)) ctx.fail("\"" + args[0].text + "\" is not a key name or key code");
  const std::string& state = args[1].text;
  if (state != "down" && state != "up") ctx.fail("\"" + state + "\" is neither down nor up");
  engine::InputSystem::of(ctx.world()).setKey(code, state == "down");
}

}  // namespace

void registerInputCommands(ScriptRunner& runner) {
  runner.addCommand("input", inputCommand);
  runner.addCommand("key", keyCommand);
}

}  // namespace renovo::app
