#pragma once
// The running engine: scenes, the frame, time, scheduling and resources. One World is
// current at a time; the platform's static calls reach it.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/build_list.hpp"
#include "engine/core/resource_cache.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/core/update_list.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace renovo::engine {

// Systems join the frame at these points.
enum class Stage { Input, Physics, Render };

class World;

// A subsystem that lives as long as its world (physics, rendering, audio, input).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
};

// Every system is reached through its own class, and only so:
//   X::of(world)    the world's one X, made on first use with `X(World&)`;
//   X::of(pointer)  the same, or null when there is no world;
//   X::find(world)  the X if it has been made, else null (for code that must not make one,
//                   such as a stage hook or a world being torn down).
template <class Self>
class System : public WorldSystem {
 public:
  static Self& of(World& world);
  static Self* of(World* world) { return world ? &of(*world) : nullptr; }
  static Self* find(const World* world);
};

struct FrameClock {
  bool simulated = true;
  double step = 1.0 / 60.0;       // simulated frame step, in seconds
  double maxDelta = 1.0 / 3.0;    // a real frame longer than this counts as this long
  double timeScale = 1;
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double gameTime = 0;
  double realTime = 0;
  std::int64_t frame = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastFrame = started;

  // A wait whose end lies less than this share of the frame ahead is over: frame steps
  // add up to a hair short of a decimal wait (a 0.09f wait is 0.0900000036 s), and the
  // wait must not run a whole frame longer for it.
  static constexpr double kWaitSlack = 1e-3;
  bool gameTimeReached(double due) const { return gameTime >= due - kWaitSlack * deltaTime; }
  bool realTimeReached(double due) const { return realTime >= due - kWaitSlack * unscaledDeltaTime; }
};

class World {
 public:
  // `contentDir` holds the build list and the resources. A simulated clock advances by
  // the frame step each frame without waiting; a real one measures. A build list that is
  // there but broken throws std::runtime_error naming the file; a missing one leaves the
  // world without scenes by index (tests run worlds without content).
  explicit World(std::string contentDir, bool simulatedClock = true);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* current();
  // The current world; throws std::logic_error when none runs.
  static World& require();

  // ---- frames ----
  void frame();
  void runFrames(int count);
  bool inFrame() const { return inFrame_; }
  FrameClock& clock() { return clock_; }
  const FrameClock& clock() const { return clock_; }
  void addStageHook(Stage stage, std::function<void()> hook);

  // ---- scenes ----
  const BuildList& buildList() const { return buildList_; }
  // Why there is no build list ("PATH: cannot be opened"); empty when it was read.
  const std::string& missingBuildList() const { return missingBuildList_; }
  // Replaces the active scene now. False (and a log line) when it cannot be loaded.
  // Only for code that runs outside every component (the program's start, the script
  // runner's `scene`, the frame's own switch point): the old scene's objects are
  // destroyed at once.
  bool loadSceneNow(int buildIndex);
  // Replaces it at the end of this frame, or of the next one when no frame runs, so the
  // code that asked is never destroyed under itself.
  void requestSceneLoad(int buildIndex);
  std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
  // Blocks, running no frame, until every background load has finished building (or
  // failed), for at most `maxSeconds` of real time; false when one is still building.
  // On a simulated clock frames outrun the build; a script or test that must see the
  // same frames on any machine waits here.
  bool waitForSceneBuilds(double maxSeconds);
  // An empty live scene as the active one (tests build scenes in code on it).
  Scene& newEmptyScene(const std::string& name = "Untitled");
  Scene* activeScene() const { return active_.get(); }
  Scene& persistentScene() { return *persistent_; }
  // Active scene first, then the one that survives scene changes.
  std::vector<Scene*> liveScenes() const;
  void addStartupHook(std::function<void()> hook);

  // ---- objects ----
  // The one way a new object enters a scene: as the last root of `scene`, or as the last
  // child of `parent` (in the parent's scene). No step runs, so it also serves scenes that
  // are still being built, on any thread.
  static GameObject* createObject(std::string name, Scene& scene, Transform* parent = nullptr);
  void destroyNow(Object* target);
  void destroyLater(Object* target, double delaySeconds);
  void destroyAtEndOfFrame(Object* target);
  void keepAcrossScenes(GameObject& root);
  // Wakes a tree that was built quietly into a live scene (scene files, instantiation).
  void wakeTree(GameObject& root);
  // Moves a subtree (already detached from its parent) into another scene's ownership.
  void moveTree(GameObject& root, Scene& to);
  GameObject* find(std::string_view path) const;
  // The same path among one scene's objects, live or not.
  static GameObject* findIn(const Scene& scene, std::string_view path);

  // ---- lifecycle, called by the scene model ----
  void onActivated(GameObject& object);
  void onDeactivated(GameObject& object);
  // The every-frame steps of a live scene's components (null for other scenes).
  UpdateList* updatesOf(const Scene* scene);
  void onComponentAdded(Component& component);
  void onComponentEnabled(Component& component);
  void onComponentDisabled(Component& component);

  Scheduler& scheduler() { return scheduler_; }
  ResourceCache& resources() { return resources_; }
  const std::string& contentDir() const { return contentDir_; }

 private:
  template <class>
  friend class System;
  template <class T>
  T& system() {
    if (T* found = findSystem<T>()) return *found;
    systems_.push_back(std::make_unique<T>(*this));
    return static_cast<T&>(*systems_.back());
  }
  template <class T>
  T* findSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  struct PendingAsync {
    std::shared_ptr<SceneLoad> load;
    std::unique_ptr<Scene> scene;
    std::string error;
    std::thread worker;
    std::atomic<bool> finished{false};
  };
  struct PendingDestroy {
    Ref<Object> target;
    double due;
  };

  void advanceClock();
  void runStage(Stage stage);
  void runStarts();
  void runUpdates();
  void applyPendingScene();
  void activateLoadedScenes();
  void replaceActiveScene(std::unique_ptr<Scene> next);
  void runPendingDestruction();
  void releaseDestroyed(Scene& scene);
  void unloadScene(Scene& scene);
  void destroyObject(GameObject& object, bool unlink);
  void disableTree(GameObject& root);
  void queueStart(Component& component);
  void runStartupHooksOnce();

  std::string contentDir_;
  BuildList buildList_;
  std::string missingBuildList_;
  FrameClock clock_;
  Scheduler scheduler_;
  ResourceCache resources_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  UpdateList activeUpdates_;
  UpdateList persistentUpdates_;
  std::vector<std::unique_ptr<Scene>> dying_;
  std::vector<std::unique_ptr<PendingAsync>> async_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<Ref<Object>> endOfFrameDestroy_;
  std::vector<std::function<void()>> hooks_[3];
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<std::function<void()>> startupHooks_;
  bool startupHooksRan_ = false;
  int requestedScene_ = -1;
  bool inFrame_ = false;
  bool needsRelease_ = false;
  World* previous_ = nullptr;
};

template <class Self>
Self& System<Self>::of(World& world) {
  return world.system<Self>();
}

template <class Self>
Self* System<Self>::find(const World* world) {
  return world ? world->findSystem<Self>() : nullptr;
}

}  // namespace renovo::engine
