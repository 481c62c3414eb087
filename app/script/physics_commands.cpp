// Script commands that ask the physics world: `expect-hit OX OY OZ DX DY DZ LENGTH PATH`.
#include "app/script/script_numbers.hpp"
#include "app/script/script_runner.hpp"
#include "engine/physics/hit_query.hpp"

namespace renovo::app {

namespace {

// The nearest hit of the ray, trigger volumes included and on every layer, is on the object
// at PATH; `none`: the ray hits nothing (`"none"` names an object called none).
void expectHitCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 8, 8, "OX OY OZ DX DY DZ LENGTH PATH|none");
  float v[7];
  for (int i = 0; i < 7; ++i) v[i] = floatArg(ctx, args[i], "a number");
  const Vec3 origin(v[0], v[1], v[2]), direction(v[3], v[4], v[5]);
  if (glm::length(direction) == 0) ctx.fail("the direction is zero");
  if (v[6] < 0) ctx.fail("the length must be at least 0");
  const auto found = engine::nearestHitPath(origin, direction, v[6]);
  const ScriptWord& want = args[7];
  const bool wantNothing = !want.quoted && want.text == "none";
  if (wantNothing && found) ctx.fail("the ray hits " + *found);
  if (!wantNothing && !found) ctx.fail("the ray hits nothing");
  if (!wantNothing && *found != want.text) ctx.fail("the ray hits " + *found);
}

}  // namespace

void registerPhysicsCommands(ScriptRunner& runner) { runner.addCommand("expect-hit", expectHitCommand); }

}  // namespace renovo::app
