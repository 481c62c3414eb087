// Script commands that play the controls: `input NAME VALUE`, `key NAME down|up` and the
// pad's `pad button NAME down|up`, `pad axis N V` and `pad over PATH|none`, and a finger's
// `touch down|move|up FINGER X Y`.
#include <cmath>

#include "app/script/script_numbers.hpp"
#include "app/script/script_runner.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"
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
  input.setOverride(name, floatArg(ctx, word, "a number or none"));
}

// Presses or lets go of a key: `key LeftShift down`, `key W up`, `key 304 down`.
void keyCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 2, "KEY down|up");
  int code = 0;
  if (!keyCodeFromName(args[0].text, code)) ctx.fail("\"" + args[0].text + "\" is not a key name or key code");
  const std::string& state = args[1].text;
  if (state != "down" && state != "up") ctx.fail("\"" + state + "\" is neither down nor up");
  // The canvases' key shortcuts (ui.md) run once a key has been given, as the pad's do.
  engine::UiSystem::of(ctx.world()).attachToFrame();
  engine::InputSystem::of(ctx.world()).setKey(code, state == "down");
}

// Plays the pad as a game controller would: `pad button A down`, `pad axis 0 -0.5`, and
// checks what its pointer is over: `pad over Canvas/Pause`, `pad over none`.
void padCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 3, "button NAME down|up | axis N VALUE | over PATH|none");
  auto& input = engine::InputSystem::of(ctx.world());
  // The pointer and the shortcuts run with the UI's frame, which only a window attaches.
  auto& ui = engine::UiSystem::of(ctx.world());
  ui.attachToFrame();
  const std::string& what = args[0].text;
  if (what == "button") {
    ctx.requireArgs(args, 3, 3, "button NAME down|up");
    engine::PadButton b{};
    if (!engine::padButtonFromName(args[1].text, b))
      ctx.fail("\"" + args[1].text +
               "\" is not a pad button (A B X Y Back Guide Start LeftStick RightStick LeftShoulder RightShoulder "
               "DpadUp DpadDown DpadLeft DpadRight)");
    const std::string& state = args[2].text;
    if (state != "down" && state != "up") ctx.fail("\"" + state + "\" is neither down nor up");
    input.setGamepadButton(static_cast<int>(b), state == "down");
  } else if (what == "axis") {
    ctx.requireArgs(args, 3, 3, "axis N VALUE");
    const std::string& n = args[1].text;
    if (n.size() != 1 || n[0] < '0' || n[0] > '3') ctx.fail("\"" + n + "\" is not a pad axis (0 to 3)");
    input.setGamepadAxis(n[0] - '0', floatArg(ctx, args[2], -1, 1, "a number from -1 to 1"));
  } else if (what == "over") {
    ctx.requireArgs(args, 2, 2, "over PATH|none");
    const auto& pointer = ui.gamepadPointer();
    if (!pointer.visible()) ctx.fail("the pad pointer is off (Back turns it on)");
    GameObject* hit = EventSystem::hitTest(pointer.position());
    const std::string at = "(" + std::to_string(static_cast<int>(pointer.position().x)) + ", " +
                           std::to_string(static_cast<int>(pointer.position().y)) + ")";
    if (!args[1].quoted && args[1].text == "none") {
      if (hit) ctx.fail("the pad pointer at " + at + " is over " + hit->name());
      return;
    }
    GameObject& target = ctx.object(args[1].text);
    if (!hit || !hit->transform().isChildOf(target.transform()))
      ctx.fail("the pad pointer at " + at + " is over " + (hit ? hit->name() : std::string("no UI")) + ", not " +
               args[1].text);
  } else {
    ctx.fail("\"" + what + "\" is not button, axis or over");
  }
}

// A finger on the screen, as the window hands it on: the UI first, else the on-screen
// controls. `touch down 1 1130 340`; screen pixels from the bottom left.
void touchCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 4, 4, "down|move|up FINGER X Y");
  const std::string& what = args[0].text;
  if (what != "down" && what != "move" && what != "up") ctx.fail("\"" + what + "\" is not down, move or up");
  float finger = 0, x = 0, y = 0;
  if (!readFloat(args[1].text, finger) || finger < 0 || finger > 1000 || finger != std::floor(finger))
    ctx.fail("\"" + args[1].text + "\" is not a finger number from 0 to 1000");
  if (!readFloat(args[2].text, x) || !readFloat(args[3].text, y))
    ctx.fail("\"" + args[2].text + " " + args[3].text + "\" is not a point in pixels");
  engine::InputSystem::of(ctx.world());
  auto& ui = engine::UiSystem::of(ctx.world());
  const int id = static_cast<int>(finger);
  if (what == "down") ui.pointerDown(id, {x, y});
  else if (what == "move") ui.pointerMove(id, {x, y});
  else ui.pointerUp(id, {x, y});
}

}  // namespace

void registerInputCommands(ScriptRunner& runner) {
  runner.addCommand("input", inputCommand);
  runner.addCommand("key", keyCommand);
  runner.addCommand("pad", padCommand);
  runner.addCommand("touch", touchCommand);
}

}  // namespace renovo::app
