// Script commands for the front end's scene changes: `expect-scene NAME` (the active
// scene), `expect-count PATH N` (how many live objects have that path: a kept object
// must not be doubled by a scene change) and `expect-opened ADDRESS...|none` (what the
// game asked the link opener to open, as the recording opener of a run without a display
// keeps it) and `expect-hint PATH` (the text at PATH is one of the shipped loading hints,
// whichever the random pick was), and `wait-loads` (waits, running no frame, until the
// background scene loads are built: on the simulated clock frames outrun them, and a script
// must see the same frames on any machine).
#include <algorithm>
#include <functional>

#include "app/script/script_parser.hpp"
#include "app/script/script_runner.hpp"
#include "device/recording_link_opener.hpp"
#include "engine/core/world.hpp"
#include "engine/core/value_reader.hpp"
#include "platform/services.hpp"
#include "platform/ui.hpp"
#include "services/vantor_settings.hpp"

namespace renovo::app {

namespace {

std::string listed(const std::vector<std::string>& addresses) {
  if (addresses.empty()) return "none";
  std::string out;
  for (const auto& a : addresses) out += (out.empty() ? "" : " ") + quoteWord(a);
  return out;
}

void expectOpenedCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1000, "ADDRESS... | none");
  auto* recorder = dynamic_cast<device::RecordingLinkOpener*>(Services::current().links);
  if (!recorder) ctx.fail("no recording link opener is installed (only a run without a display has one)");
  std::vector<std::string> want;
  if (!(args.size() == 1 && args[0].text == "none" && !args[0].quoted))
    for (const auto& a : args) want.push_back(a.text);
  const std::vector<std::string> found = recorder->opened();
  if (found != want) ctx.fail("opened " + listed(found) + ", expected " + listed(want));
}

void expectSceneCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "NAME");
  const Scene* scene = ctx.world().activeScene();
  const std::string found = scene ? scene->name() : "no scene";
  if (found != args[0].text) ctx.fail("the active scene is " + found);
}

void expectCountCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 2, "PATH N");
  std::int64_t want = 0;
  if (!engine::parseInt(args[1].text, want) || want < 0) ctx.fail("N must be a whole number from 0");
  std::int64_t found = 0;
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (o.path() == args[0].text) ++found;
    for (Transform* child : o.transform().children()) visit(child->gameObject());
  };
  for (Scene* scene : ctx.world().liveScenes())
    for (GameObject* root : scene->roots()) visit(*root);
  if (found != want) ctx.fail("found " + std::to_string(found));
}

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

void waitLoadsCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 0, 0, "");
  constexpr double kLongest = 120;  // real seconds: a build that takes this long is stuck
  if (!ctx.world().waitForSceneBuilds(kLongest))
    ctx.fail("a background scene load was still building after " + std::to_string(static_cast<int>(kLongest)) + " s");
}

}  // namespace

void registerFrontendCommands(ScriptRunner& runner) {
  runner.addCommand("expect-scene", expectSceneCommand);
  runner.addCommand("expect-count", expectCountCommand);
  runner.addCommand("expect-opened", expectOpenedCommand);
  runner.addCommand("expect-hint", expectHintCommand);
  runner.addCommand("wait-loads", waitLoadsCommand);
}

}  // namespace renovo::app
