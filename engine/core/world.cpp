/*
 * Runs one engine world: it owns an active scene and a persistent one and drives both through a
 * fixed sequence of steps per frame. Components are awoken and enabled as their object becomes
 * active, wait in a queue for their start step, then take part in the update walk. Destruction has
 * two phases: objects and components are marked at once, but their memory is freed near the end of
 * a frame, so code still running keeps valid pointers. Scenes are built while not live, on the
 * calling thread or a worker, and swapped in between steps.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/access.hpp"
#include "engine/core/builtin_classes.hpp"
#include "engine/core/content_paths.hpp"
#include "engine/core/scene_file.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"

namespace renovo::engine {


namespace {
// The innermost living world. Each world remembers the one it displaced and puts it back on
// destruction, so nested worlds must end in reverse order of their making.
World* g_current = nullptr;

// Visits the root before its descendants, depth first. The callback may change the children of the
// object it is given, since they are read only after it returns.
template <class F>
void forEachInTree(GameObject& root, F&& f) {
  f(root);
  // Copy: a step may re-parent children.
  const auto children = root.transform().children();
  for (Transform* c : children) forEachInTree(c->gameObject(), f);
}
}  // namespace

// The scheduler holds on to the clock and the cache takes the directory, so contentDir_ and clock_
// must stay declared ahead of scheduler_ and resources_: members are built in declaration order.
World::World(std::string contentDir, bool simulatedClock)
    : contentDir_(std::move(contentDir)), scheduler_(clock_), resources_(contentDir_) {
  try {
    buildList_ = BuildList::read(contentDir_);
  } catch (const BuildList::Missing& e) {
    // Tests run worlds without content; scenes by index then fail with a log line. A
    // broken list is another matter and leaves the constructor.
    missingBuildList_ = e.what();
  }
  clock_.simulated = simulatedClock;
  // Build index -1 marks a scene that does not come from the build list.
  persistent_ = std::make_unique<Scene>("KeptAcrossScenes", -1);
  SceneAccess::setLive(*persistent_, true);
  registerBuiltinClasses();
  previous_ = g_current;
  g_current = this;
}

// Background builds are joined first, because a worker writes into its PendingAsync entry and uses
// the resource cache, and a std::thread destroyed while joinable ends the program. The world stays
// current until the last line, so steps run by the teardown can still reach it.
World::~World() {
  for (auto& a : async_)
    if (a->worker.joinable()) a->worker.join();
  if (active_) unloadScene(*active_);
  unloadScene(*persistent_);
  scheduler_.compact();
  // Scenes go before systems: components leave their systems as they are destroyed.
  active_.reset();
  dying_.clear();
  persistent_.reset();
  while (!systems_.empty()) systems_.pop_back();
  g_current = previous_;
}

World* World::current() { return g_current; }

World& World::require() {
  if (!g_current) throw std::logic_error("no engine world is running");
  return *g_current;
}

// ---- frames ----

void World::advanceClock() {
  // Real time advances by the full measured span, while the delta is capped. With maxDelta at 1/3,
  // a frame of 0.5 s adds 0.5 to realTime but only 1/3 times timeScale to gameTime. A timeScale of
  // 0 freezes gameTime and leaves unscaledDeltaTime running.
  auto now = std::chrono::steady_clock::now();
  double unscaled;
  if (clock_.simulated) {
    unscaled = clock_.step;
    clock_.realTime += unscaled;
  } else {
    unscaled = std::chrono::duration<double>(now - clock_.lastFrame).count();
    clock_.realTime = std::chrono::duration<double>(now - clock_.started).count();
    unscaled = std::min(unscaled, clock_.maxDelta);
  }
  clock_.lastFrame = now;
  clock_.unscaledDeltaTime = unscaled;
  clock_.deltaTime = unscaled * clock_.timeScale;
  clock_.gameTime += clock_.deltaTime;
  ++clock_.frame;
}

// The order matters. Starts come before updates so that a component's start step precedes its
// first update; the requested scene change comes after all game steps; and pending destruction
// follows that change, so the replaced scene is freed in the same frame.
void World::frame() {
  if (inFrame_) throw std::logic_error("frame() called inside a frame");
  inFrame_ = true;
  advanceClock();
  activateLoadedScenes();
  runStage(Stage::Input);
  runStage(Stage::Physics);
  runStarts();
  runUpdates();
  scheduler_.runDue();
  runStage(Stage::Render);
  scheduler_.runEndOfFrame();
  applyPendingScene();
  runPendingDestruction();
  scheduler_.compact();
  inFrame_ = false;
}

void World::runFrames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

void World::addStageHook(Stage stage, std::function<void()> hook) {
  hooks_[static_cast<int>(stage)].push_back(std::move(hook));
}

// Hooks of a stage run in the order they were added.
void World::runStage(Stage stage) {
  auto& list = hooks_[static_cast<int>(stage)];
  for (std::size_t i = 0; i < list.size(); ++i) list[i]();
}

// A class with neither step counts as started at once. One with only an update still goes through
// the queue, because runStarts is where its scene's update list learns of it.
void World::queueStart(Component& c) {
  if (ComponentAccess::started(c)) return;
  const ClassInfo& cls = c.classInfo();
  if (!cls.hasStart && !cls.hasUpdate) {
    ComponentAccess::markStarted(c);
    return;
  }
  startQueue_.emplace_back(&c);
}

void World::runStarts() {
  // Components made by a start step get theirs in the same pass, before any update.
  for (int round = 0; round < 16 && !startQueue_.empty(); ++round) {
    // The queue is taken whole, so components queued by these start steps collect in the emptied
    // member and form the next round. After 16 rounds the rest waits for the next frame, which
    // keeps a chain of objects that spawn each other from hanging this one.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
      // The Ref yields null when the component was destroyed while waiting. A component queued
      // twice is skipped the second time because it has started by then.
      Component* c = ref.get();
      if (!c || ComponentAccess::started(*c)) continue;
      if (c->isActiveAndEnabled() && c->gameObject().scene() && c->gameObject().scene()->isLive()) {
        ComponentAccess::start(*c);
        if (c->classInfo().hasUpdate)
          if (UpdateList* list = updatesOf(c->gameObject().scene())) list->invalidate();
      } else {
        // Not eligible now, for instance disabled since it was queued. It leaves the queue, and
        // being enabled again queues it anew.
        ComponentAccess::unqueueStart(*c);
      }
    }
  }
}

// Compares identity with the two live scenes, so a scene being built or already replaced yields
// null. Callers rely on that to tell that a scene is no longer current.
UpdateList* World::updatesOf(const Scene* scene) {
  if (!scene) return nullptr;
  if (scene == active_.get()) return &activeUpdates_;
  if (scene == persistent_.get()) return &persistentUpdates_;
  return nullptr;
}

void World::runUpdates() {
  const std::int64_t frame = clock_.frame;
  // The scenes are listed once, before any update. If a step replaces the active scene, the new
  // one is not in this list and gets its first updates next frame, while the persistent scene
  // still has its turn.
  for (Scene* scene : liveScenes()) {
    UpdateList* list = updatesOf(scene);
    // Steps may move objects between the two live scenes; the list they walk stays as it
    // is until the walk is over, and an entry counts only while its object is still here.
    // An object is judged as the walk reaches it, and its components then run together,
    // whatever the first of them does to it.
    const std::vector<Component*>& items = list->current(*scene);
    const GameObject* object = nullptr;
    bool runs = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
      Component& c = *items[i];
      // Works on runs of neighbouring entries: the object is judged when it differs from the
      // previous entry's. An object deactivated by its first component therefore still updates its
      // second one this frame, unless that one is itself disabled or destroyed.
      if (&c.gameObject() != object) {
        object = &c.gameObject();
        runs = !GameObjectAccess::destroyed(*object) && object->scene() == scene && object->activeInHierarchy();
      }
      if (!runs || ComponentAccess::destroyed(c) || !c.enabled()) continue;
      // The frame number is the same in both walks. An object moved to the persistent scene during
      // the active walk can turn up again in the second list.
      ComponentAccess::updateOnce(c, frame);
      // A step may have replaced the scene under us.
      if (updatesOf(scene) != list) break;
    }
  }
}

// ---- lifecycle ----

void World::onComponentAdded(Component& c) {
  // Awake comes first and may disable or destroy the component, so the conditions for enabling are
  // tested only afterwards.
  ComponentAccess::awake(c);
  if (c.enabled() && !ComponentAccess::destroyed(c) && c.gameObject().activeInHierarchy()) onComponentEnabled(c);
}

// The notified flag pairs the steps: a second enable without a disable between them does nothing,
// and the same holds the other way round in onComponentDisabled.
void World::onComponentEnabled(Component& c) {
  if (ComponentAccess::enabledNotified(c)) return;
  ComponentAccess::enable(c);
  queueStart(c);
}

void World::onComponentDisabled(Component& c) {
  if (!ComponentAccess::enabledNotified(c)) return;
  ComponentAccess::disable(c);
}

void World::onActivated(GameObject& object) {
  wakeTree(object);
}

// Handles the object's own components before its children, and skips a subtree whose root is
// inactive. Calling it again is harmless to components already awoken and enabled, as both steps
// are guarded by flags.
void World::wakeTree(GameObject& root) {
  if (!root.activeSelf() || GameObjectAccess::destroyed(root) || !root.activeInHierarchy()) return;
  auto& comps = GameObjectAccess::components(root);
  // Indexed, with the size read anew each time, since a step may add components to this same
  // object.
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (ComponentAccess::destroyed(c)) continue;
    // A step may deactivate the object; the rest then waits for the next activation.
    if (!root.activeInHierarchy()) return;
    if (!ComponentAccess::awoken(c)) ComponentAccess::awake(c);
    if (c.enabled() && !ComponentAccess::destroyed(c) && root.activeInHierarchy()) onComponentEnabled(c);
  }
  const auto children = root.transform().children();
  for (Transform* child : children) wakeTree(child->gameObject());
}

void World::onDeactivated(GameObject& object) {
  // One pass over the routines for the whole tree, however big.
  std::unordered_set<const Component*> owners;
  // Owners are collected across the whole tree, including components that are disabled, since
  // those are not told apart here.
  forEachInTree(object, [&](GameObject& o) {
    for (auto& c : GameObjectAccess::components(o))
      if (!ComponentAccess::destroyed(*c)) owners.insert(c.get());
  });
  scheduler_.stopAllOf(owners);
  disableTree(object);
}

// Only components that were told they are enabled get the disable step, so parts of the tree that
// were already inactive are passed over.
void World::disableTree(GameObject& root) {
  forEachInTree(root, [&](GameObject& o) {
    for (auto& c : GameObjectAccess::components(o))
      if (!ComponentAccess::destroyed(*c) && ComponentAccess::enabledNotified(*c)) ComponentAccess::disable(*c);
  });
}

// ---- objects ----

GameObject* World::createObject(std::string name, Scene& scene, Transform* parent) {
  // A parent's scene wins over the one passed in, so a child is owned by the same scene as its
  // parent. The object list owns each object; the root list holds plain pointers to those without
  // a parent.
  Scene& owner = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : scene;
  auto owned = std::make_unique<GameObject>(std::move(name));
  GameObject* o = owned.get();
  GameObjectAccess::setScene(*o, &owner);
  SceneAccess::objects(owner).push_back(std::move(owned));
  if (parent) GameObjectAccess::setParentQuietly(*o, parent);
  else SceneAccess::roots(owner).push_back(o);
  GameObjectAccess::touch(*o);
  return o;
}

// Changes ownership only. Root lists are left alone, so a caller moving a root has to take it out
// of the old list and add it to the new one, as keepAcrossScenes does.
void World::moveTree(GameObject& root, Scene& to) {
  // The moved objects join `to` in tree order; each scene they leave is swept once.
  std::vector<GameObject*> moving;
  std::vector<Scene*> sources;
  forEachInTree(root, [&](GameObject& o) {
    if (o.scene() == &to) return;
    moving.push_back(&o);
    if (o.scene() && std::find(sources.begin(), sources.end(), o.scene()) == sources.end())
      sources.push_back(o.scene());
  });
  if (moving.empty()) return;
  std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> taken;
  // Keys are entered with empty owners first, so the sweep below can recognise a moving object by
  // lookup and park its owner there. This keeps the cost to one pass per source scene instead of
  // one search per object.
  for (GameObject* o : moving) taken.emplace(o, nullptr);
  for (Scene* from : sources) {
    auto& objs = SceneAccess::objects(*from);
    for (auto& p : objs)
      if (auto it = taken.find(p.get()); it != taken.end()) it->second = std::move(p);
    // Taking the owners left null entries behind, which later walks over the object list would
    // dereference.
    std::erase_if(objs, [](const auto& p) { return !p; });
    if (UpdateList* list = updatesOf(from)) list->invalidate();
  }
  for (GameObject* o : moving) {
    if (auto& owned = taken[o]) SceneAccess::objects(to).push_back(std::move(owned));
    GameObjectAccess::setScene(*o, &to);
  }
  if (UpdateList* list = updatesOf(&to)) list->invalidate();
}

void World::keepAcrossScenes(GameObject& object) {
  // The whole tree moves, whichever of its objects was passed: keeping a child keeps its topmost
  // ancestor too.
  GameObject* root = &object.transform().root().gameObject();
  if (root->scene() == persistent_.get()) return;
  Scene* from = root->scene();
  if (from) {
    auto& roots = SceneAccess::roots(*from);
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
  }
  moveTree(*root, *persistent_);
  SceneAccess::roots(*persistent_).push_back(root);
}

// Destroying a Transform means destroying its object. Targets already destroyed are ignored, so
// repeated requests do no harm. The component's memory remains until releaseDestroyed, which
// needsRelease_ asks for.
void World::destroyNow(Object* target) {
  if (!target || !target->alive()) return;
  if (auto* t = dynamic_cast<Transform*>(target)) target = &t->gameObject();
  // Calls and routines hold their component by Ref: a destroyed one ends them all, so
  // destroying needs no search through the scheduler.
  if (auto* c = dynamic_cast<Component*>(target)) {
    if (ComponentAccess::enabledNotified(*c)) ComponentAccess::disable(*c);
    ComponentAccess::destroy(*c);
    needsRelease_ = true;
    return;
  }
  if (auto* o = dynamic_cast<GameObject*>(target)) destroyObject(*o, true);
}

// Disable steps run over the whole tree before the first component is destroyed, so they find
// their siblings and children intact. Objects are marked last. With `unlink` false the caller
// clears the root list itself, as unloadScene does.
void World::destroyObject(GameObject& o, bool unlink) {
  if (o.scene() && o.scene()->isLive() && o.activeInHierarchy()) disableTree(o);
  forEachInTree(o, [&](GameObject& g) {
    for (auto& c : GameObjectAccess::components(g))
      if (!ComponentAccess::destroyed(*c)) ComponentAccess::destroy(*c);
  });
  if (unlink) {
    if (o.transform().parent()) {
      GameObjectAccess::detachFromParent(o);
    } else if (o.scene()) {
      auto& roots = SceneAccess::roots(*o.scene());
      roots.erase(std::remove(roots.begin(), roots.end(), &o), roots.end());
    }
  }
  forEachInTree(o, [&](GameObject& g) { GameObjectAccess::markDestroyed(g); });
  needsRelease_ = true;
}

// The delay counts in game time, so it stretches and stops with timeScale. Requested at gameTime 2
// with a delay of 0.5, it falls due at 2.5 and is carried out at the end of the frame that reaches
// this.
void World::destroyLater(Object* target, double delaySeconds) {
  if (target && target->alive()) pendingDestroy_.push_back({Ref<Object>(target), clock_.gameTime + delaySeconds});
}

void World::destroyAtEndOfFrame(Object* target) {
  if (!target || !target->alive()) return;
  if (inFrame_) endOfFrameDestroy_.emplace_back(target);
  else destroyNow(target);
}

void World::runPendingDestruction() {
  // Moved out before the walk: destroying may run steps that request more destruction, and those
  // entries wait for the next pass instead of growing the vector being walked.
  auto now = std::move(endOfFrameDestroy_);
  endOfFrameDestroy_.clear();
  for (auto& r : now) destroyNow(r.get());
  for (std::size_t i = 0; i < pendingDestroy_.size();) {
    // The target went some other way in the meantime, so only the entry is dropped.
    if (!pendingDestroy_[i].target) {
      pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (clock_.gameTimeReached(pendingDestroy_[i].due)) {
      // The entry is erased before the target is destroyed, because steps run by destroyNow may
      // append to this vector and invalidate references into it. The index stays put, as the next
      // entry has moved into its place.
      Object* t = pendingDestroy_[i].target.get();
      pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
      destroyNow(t);
    } else {
      ++i;
    }
  }
  // The update lists let go first: what they point to is about to be freed.
  if (needsRelease_ || !dying_.empty()) {
    activeUpdates_.dropDestroyed();
    persistentUpdates_.dropDestroyed();
  }
  dying_.clear();
  if (!needsRelease_) return;
  needsRelease_ = false;
  if (active_) releaseDestroyed(*active_);
  releaseDestroyed(*persistent_);
}

void World::releaseDestroyed(Scene& scene) {
  // Release components first so no destroyed object outlives a component that points to it.
  auto& objects = SceneAccess::objects(scene);
  for (auto& o : objects) {
    auto& comps = GameObjectAccess::components(*o);
    // A destroyed object keeps its components here; they go with it in the erase below.
    if (GameObjectAccess::destroyed(*o)) continue;
    std::erase_if(comps, [](auto& c) { return ComponentAccess::destroyed(*c); });
  }
  std::erase_if(objects, [](auto& o) { return GameObjectAccess::destroyed(*o); });
}

GameObject* World::find(std::string_view path) const {
  for (Scene* s : liveScenes())
    if (GameObject* found = findIn(*s, path)) return found;
  return nullptr;
}

// The first segment is matched against root names and the remainder is left to the transform's own
// search: "A/B/C" looks for root "A", then "B/C" beneath it. Where several roots share a name, a
// failed search in one goes on to the next.
GameObject* World::findIn(const Scene& scene, std::string_view path) {
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (GameObject* r : scene.roots()) {
    if (r->name() != head) continue;
    if (rest.empty()) return r;
    if (Transform* t = r->transform().find(rest)) return &t->gameObject();
  }
  return nullptr;
}

// ---- scenes ----

std::vector<Scene*> World::liveScenes() const {
  std::vector<Scene*> out;
  if (active_) out.push_back(active_.get());
  out.push_back(persistent_.get());
  return out;
}

Scene& World::newEmptyScene(const std::string& name) {
  replaceActiveScene(std::make_unique<Scene>(name, -1));
  return *active_;
}

void World::unloadScene(Scene& scene) {
  // Every root goes, so the root list is emptied once rather than root by root.
  const auto roots = scene.roots();
  for (GameObject* r : roots)
    if (r->alive()) destroyObject(*r, false);
  SceneAccess::roots(scene).clear();
  SceneAccess::setLive(scene, false);
}

// The old scene is fully torn down before the new one becomes live, so the two never run side by
// side. The new scene is marked live before its trees wake, so steps that ask for its update list
// or its liveness get the right answer.
void World::replaceActiveScene(std::unique_ptr<Scene> next) {
  if (active_) {
    unloadScene(*active_);
    dying_.push_back(std::move(active_));
  }
  // The old scene's memory goes at the end of the frame (the next one when none runs):
  // the code that asked for the change may still be running.
  active_ = std::move(next);
  activeUpdates_.clear();
  persistentUpdates_.invalidate();
  SceneAccess::setLive(*active_, true);
  const auto roots = active_->roots();
  for (GameObject* r : roots) wakeTree(*r);
  runStartupHooksOnce();
}

void World::runStartupHooksOnce() {
  // Scenes made in code carry index -1 and do not trigger the hooks; they wait for the first scene
  // from the build list. The flag is set before the hooks run, so a hook that loads another scene
  // does not run them again.
  if (startupHooksRan_ || active_->buildIndex() < 0) return;
  startupHooksRan_ = true;
  auto hooks = std::move(startupHooks_);
  for (auto& h : hooks) h();
}

void World::addStartupHook(std::function<void()> hook) {
  // A hook that comes after the hooks have run is dropped, not called late.
  if (startupHooksRan_) return;
  startupHooks_.push_back(std::move(hook));
}

bool World::loadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.scenes.size())) {
    log("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    return false;
  }
  try {
    // The scene is read completely before it replaces the active one, so a file that cannot be
    // read leaves the running scene untouched.
    auto scene = std::make_unique<Scene>(sceneNameOf(buildList_.scenes[buildIndex]), buildIndex);
    readSceneFile(contentFilePath(contentDir_, buildList_.scenes[buildIndex]), *scene, resources_, nullptr);
    replaceActiveScene(std::move(scene));
    return true;
  } catch (const std::exception& e) {
    log(e.what());
    return false;
  }
}

void World::requestSceneLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.scenes.size())) {
    log("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    return;
  }
  // Only one request is kept: with several in a frame, the last valid one wins.
  requestedScene_ = buildIndex;
}

void World::applyPendingScene() {
  if (requestedScene_ < 0) return;
  const int index = requestedScene_;
  // Cleared before loading, so a request made by a waking step of the new scene survives for the
  // next frame.
  requestedScene_ = -1;
  loadSceneNow(index);
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(int buildIndex) {
  auto pending = std::make_unique<PendingAsync>();
  pending->load = std::make_shared<SceneLoad>();
  SceneAccess::setIndex(*pending->load, buildIndex);
  auto load = pending->load;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.scenes.size())) {
    log("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    SceneAccess::setDone(*load, true);
    return load;
  }
  const std::string file = contentFilePath(contentDir_, buildList_.scenes[buildIndex]);
  pending->scene = std::make_unique<Scene>(sceneNameOf(buildList_.scenes[buildIndex]), buildIndex);
  // The worker keeps a plain pointer to the entry. It stays valid when the vector grows, because
  // only the unique_ptr moves, and entries are erased only after the worker is joined.
  PendingAsync* p = pending.get();
  p->worker = std::thread([this, p, file] {
    try {
      // 0.9 itself means "only activation is left", so building stays below it.
      readSceneFile(file, *p->scene, resources_,
                    [p](float done) { SceneAccess::setProgress(*p->load, std::min(0.89f, 0.9f * done)); });
    } catch (const std::exception& e) {
      p->error = e.what();
    }
    // Stored after the scene or the error text is written, so a thread that sees the flag set may
    // read both.
    p->finished.store(true);
    SceneAccess::setProgress(*p->load, 0.9f);
  });
  async_.push_back(std::move(pending));
  return load;
}

// The flags are checked before the deadline, so a limit of 0 still reports builds that are already
// finished. Finished scenes are not activated here; that takes a frame.
bool World::waitForSceneBuilds(double maxSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  for (;;) {
    bool building = false;
    for (const auto& p : async_) building = building || !p->finished.load();
    if (!building) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Entries that are still building or not yet allowed to activate stay for the next frame, and the
// index advances only past those. If two loads are ready in one frame, both are activated in turn
// and the later one remains.
void World::activateLoadedScenes() {
  for (std::size_t i = 0; i < async_.size();) {
    PendingAsync& p = *async_[i];
    if (!p.finished.load()) {
      ++i;
      continue;
    }
    if (p.worker.joinable()) p.worker.join();
    if (!p.error.empty()) {
      log(p.error);
      SceneAccess::setDone(*p.load, true);
    } else if (p.load->allowActivation()) {
      replaceActiveScene(std::move(p.scene));
      SceneAccess::setDone(*p.load, false);
    } else {
      ++i;
      continue;
    }
    async_.erase(async_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace renovo::engine
