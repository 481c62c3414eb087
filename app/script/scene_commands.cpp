// Script commands about the live scenes: `expect-scene NAME` (the active scene),
// `expect-count PATH N` (how many live objects have that path: a kept object must not be
// doubled by a scene change) and `wait-loads` (waits, running no frame, until the
// background scene loads are built: on the simulated clock frames outrun them, and a script
// must see the same frames on any machine).
#include <functional>

#include "app/script/script_numbers.hpp"
#include "app/script/script_runner.hpp"
#include "engine/core/world.hpp"

namespace renovo::app {

namespace {

void expectSceneCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "NAME");
  const Scene* scene = ctx.world().activeScene();
  const std::string found = scene ? scene->name() : "no scene";
  if (found != args[0].text) ctx.fail("the active scene is " + found);
}

void expectCountCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 2, "PATH N");
  std::int64_t want = 0;
  if (!readCount(args[1].text, want)) ctx.fail("N must be a whole number from 0");
  std::int64_t found = 0;
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (o.path() == args[0].text) ++found;
    for (Transform* child : o.transform().children()) visit(child->gameObject());
  };
  for (Scene* scene : ctx.world().liveScenes())
    for (GameObject* root : scene->roots()) visit(*root);
  if (found != want) ctx.fail("found " + std::to_string(found));
}

void waitLoadsCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 0, 0, "");
  constexpr double kLongest = 120;  // real seconds: a build that takes this long is stuck
  if (!ctx.world().waitForSceneBuilds(kLongest))
    ctx.fail("a background scene load was still building after " + std::to_string(static_cast<int>(kLongest)) + " s");
}

}  // namespace

void registerSceneCommands(ScriptRunner& runner) {
  runner.addCommand("expect-scene", expectSceneCommand);
  runner.addCommand("expect-count", expectCountCommand);
  runner.addCommand("wait-loads", waitLoadsCommand);
}

}  // namespace renovo::app
