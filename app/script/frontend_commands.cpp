// The front end's script command: `expect-hint PATH` (the text at PATH is one of the
// shipped loading hints, whichever the random pick was).
#include <algorithm>

#include "app/script/script_parser.hpp"
#include "app/script/script_runner.hpp"
#include "platform/ui.hpp"
#include "services/vantor_settings.hpp"

namespace renovo::app {

namespace {

void expectHintCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "PATH");
  GameObject& object = ctx.object(args[0].text);
  const Text* text = object.getComponent<Text>();
  if (!text) ctx.fail("the object has no Text");
  const studio::VantorSettings* settings = studio::VantorSettings::In(studio::VantorSettings::LoadAsset());
  if (!settings) ctx.fail("there are no VantorSettings to take the hints from");
  const auto& hints = settings->Loading_Hint_Texts;
  if (std::find(hints.begin(), hints.end(), text->text) == hints.end())
    ctx.fail("shows " + quoteWord(text->text) + ", which is not one of the " + std::to_string(hints.size()) +
             " loading hints");
}

}  // namespace

void registerFrontendCommands(ScriptRunner& runner) { runner.addCommand("expect-hint", expectHintCommand); }

}  // namespace renovo::app
