// The platform's static calls, answered by the current world.
#include <stdexcept>

#include "engine/core/world.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"

namespace renovo {

namespace {
// Fetched anew for each call, so the functions below follow a change of the current world.
engine::World& world() { return engine::World::require(); }
}  // namespace

// The getters return clock fields as they stand, so a value changes only when the clock is
// written.
double Time::deltaTime() { return world().clock().deltaTime; }
double Time::unscaledDeltaTime() { return world().clock().unscaledDeltaTime; }
double Time::timeScale() { return world().clock().timeScale; }
// Negative scales are stored as 0, so -0.5 becomes 0, while larger values such as 2 are kept
// without an upper limit.
void Time::setTimeScale(double scale) { world().clock().timeScale = scale < 0 ? 0 : scale; }
double Time::time() { return world().clock().gameTime; }
double Time::realtimeSinceStartup() { return world().clock().realTime; }
std::int64_t Time::frameCount() { return world().clock().frame; }

void SceneManager::loadScene(int buildIndex) { world().requestSceneLoad(buildIndex); }
std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int buildIndex) { return world().loadSceneAsync(buildIndex); }
Scene* SceneManager::activeScene() { return world().activeScene(); }
// Narrowed to int to match the build indices that loadScene takes.
int SceneManager::sceneCountInBuild() { return static_cast<int>(world().buildList().scenes.size()); }
void SceneManager::addStartupHook(std::function<void()> hook) { world().addStartupHook(std::move(hook)); }

std::shared_ptr<Resource> Resources::load(const std::string& kind, const std::string& name) {
  return world().resources().load(kind, name);
}

}  // namespace renovo
