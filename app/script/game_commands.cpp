// The game scene's script commands: `aim PATH` turns the player's view (and walks the
// player within reach) so that the game's aim ray meets the centre of that object's collider.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/script/script_runner.hpp"
#include "app/script/value_text.hpp"
#include "gameplay/game_handler.hpp"
#include "gameplay/references.hpp"
#include "platform/physics.hpp"
#include "platform/text.hpp"

namespace renovo::app {

namespace {

using gameplay::Game_Handler;
using gameplay::References;

// How close the eye is brought, as a share of the ray's reach, when the target is too far.
constexpr float ApproachShare = 0.6f;
constexpr float FarShare = 0.9f;

float degrees(float radians) { return radians * 57.29577951308232f; }

// What turns and moves with the view: the player when the camera belongs to it, else the
// camera's parent; null when the camera stands alone.
Transform* bodyOf(Transform& camera) {
  if (References::sharedInstance && References::sharedInstance->player) {
    Transform& player = References::sharedInstance->player->transform();
    if (camera.isChildOf(player)) return &player;
  }
  return camera.parent();
}

void aimCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "PATH");
  const std::string& path = args[0].text;
  GameObject& target = ctx.object(path);
  Game_Handler* game = Game_Handler::sharedInstance.get();
  if (!game) ctx.fail("there is no Game_Handler to aim with");
  Transform* camera = game->Main_Camera.get();
  if (!camera) ctx.fail("Game_Handler has no Main_Camera");
  if (!target.activeInHierarchy()) ctx.fail(path + " is not active");
  Collider* collider = target.getComponent<Collider>();
  if (!collider || !collider->enabled()) ctx.fail(path + " has no enabled collider to aim at");
  if (!game->_layerMask.contains(target.layer()))
    ctx.fail(path + " is on layer " + std::to_string(target.layer()) + ", which the aim ray does not hit");
  const float reach = game->Ray_length;
  if (!(reach > 0)) ctx.fail("Game_Handler.Ray_length is " + toText(reach) + ": the aim ray reaches nothing");

  Transform* body = bodyOf(*camera);
  const Vec3 goal = collider->bounds().center;

  // Too far: walk straight toward the target, on the level, until the eye is within reach.
  Vec3 toGoal = goal - camera->position();
  if (glm::length(toGoal) > FarShare * reach) {
    const float near = ApproachShare * reach;
    if (std::fabs(toGoal.y) >= near)
      ctx.fail(path + " is " + toText(std::fabs(toGoal.y)) + " m above or below the eye, out of reach (" +
               toText(reach) + " m) from any point on the level");
    const Vec2 level(toGoal.x, toGoal.z);
    const float along = std::sqrt(near * near - toGoal.y * toGoal.y);
    const Vec2 eye = Vec2(goal.x, goal.z) - glm::normalize(level) * along;
    const Vec3 shift(eye.x - camera->position().x, 0, eye.y - camera->position().z);
    Transform& mover = body ? body->root() : *camera;
    mover.setPosition(mover.position() + shift);
    toGoal = goal - camera->position();
  }

  const Vec3 dir = glm::normalize(toGoal);
  const float yaw = degrees(std::atan2(dir.x, dir.z));
  // A positive turn about x tilts the view down.
  const float pitch = -degrees(std::asin(std::clamp(dir.y, -1.0f, 1.0f)));
  if (body) {
    body->setEulerAngles(Vec3(0, yaw, 0));
    camera->setLocalEulerAngles(Vec3(pitch, 0, 0));
    // A look controller that keeps its own pitch takes the new one too.
    for (const auto& c : body->gameObject().components())
      if (const FieldInfo* f = c->classInfo().field("rotationX"); f && f->type.kind == FieldKind::Float)
        f->set(*c, Value(pitch));
  } else {
    camera->setEulerAngles(Vec3(pitch, yaw, 0));
  }

  RaycastHit hit;
  if (!Physics::raycast(camera->position(), camera->forward(), reach, game->_layerMask, true, hit))
    ctx.fail("the aim ray toward " + path + " meets nothing");
  if (hit.collider.get() != collider)
    ctx.fail("the aim ray toward " + path + " meets " + objectPath(hit.object()) + " first");
  // One frame, so that the aim check has seen it.
  ctx.runFrames(1);
}

}  // namespace

void registerGameCommands(ScriptRunner& runner) { runner.addCommand("aim", aimCommand); }

}  // namespace renovo::app
