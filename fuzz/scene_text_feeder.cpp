/*
 * Loads scene text into a fresh scene and checks the tree that comes out. The constructor first
 * puts a small template into the world's resources, so that inputs can place it. feed then reads
 * the text, turns the two expected kinds of exception into a refusal, and has walk check and count
 * the objects below the roots of an accepted scene.
 */
#include "fuzz/scene_text_feeder.hpp"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/scene_file.hpp"
#include "engine/core/world.hpp"
#include "platform/game_object.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"

namespace renovo::fuzz {

namespace {

// A root with a child, an internal reference and resources, so that placing it exercises
// the copy and its reference remapping.
constexpr const char* kTemplateText = R"({"objects": [{"name": "Crate", "tag": "Cargo", "components": [
    {"class": "Toggle", "fields": {"graphic": {"ref": "Crate/Lid"}}},
    {"class": "MeshRenderer", "fields": {"mesh": "box", "material": "wood"}}],
  "children": [{"name": "Lid", "position": [0, 1, 0], "components": [
    {"class": "Image", "fields": {"sprite": "disc"}}]}]}]})";

// Counts the objects under `o` (itself included) and checks that parents, children and
// scenes agree on the way.
std::size_t walk(const GameObject& o, const Transform* parent, const Scene& scene) {
  // Checks the upward link against the way down: a child reached through its parent's list must
  // name that same parent. Roots are passed null.
  if (o.transform().parent() != parent) reportFault("object \"" + o.name() + "\" has the wrong parent");
  if (o.scene() != &scene) reportFault("object \"" + o.name() + "\" belongs to another scene");
  std::size_t n = 1;
  // The count includes the object itself, so the template's Crate with its Lid gives 2.
  for (const Transform* c : o.transform().children()) n += walk(c->gameObject(), &o.transform(), scene);
  return n;
}

}  // namespace

SceneTextFeeder::SceneTextFeeder(engine::World& world) : world_(world) {
  // The template is built by the same reader as the inputs. Its scene then moves into the
  // Template, which owns it from there on.
  auto storage = std::make_unique<Scene>(kTemplateName, -1);
  engine::readSceneText(kTemplateText, "fuzz template", *storage, world_.resources());
  auto tmpl = std::make_shared<Template>(std::move(storage));
  tmpl->setName(kTemplateName);
  world_.resources().add(Template::Kind, tmpl);
}

Verdict SceneTextFeeder::feed(std::string_view text) {
  // A new scene for each input keeps objects from carrying over; the resource cache is shared
  // between inputs.
  Scene scene("fuzz", -1);
  try {
    engine::readSceneText(std::string(text), "fuzz.json", scene, world_.resources());
  } catch (const engine::SceneFileError& e) {
    lastError_ = e.what();
    return Verdict::Refused;
  } catch (const nlohmann::json::exception& e) {
    lastError_ = e.what();
    return Verdict::Refused;
  }
  std::size_t reached = 0;
  for (const GameObject* root : scene.roots()) reached += walk(*root, nullptr, scene);
  // Catches objects that the scene owns but no root leads to: with 3 owned and 2 reached, one is
  // detached.
  if (reached != scene.objectCount())
    reportFault("the scene owns " + std::to_string(scene.objectCount()) + " objects but its roots reach " +
                std::to_string(reached));
  return Verdict::Accepted;
}

}  // namespace renovo::fuzz
