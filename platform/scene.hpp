#pragma once
// Scenes by build index, loaded at once or in the background with held activation.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace renovo {

class GameObject;
namespace engine {
struct SceneAccess;
}

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // Root objects in scene order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  std::size_t objectCount() const { return objects_.size(); }
  // A live scene runs its objects' steps; a stored one (a template, a scene still
  // loading in the background) does not.
  bool isLive() const { return live_; }

 private:
  friend struct engine::SceneAccess;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  std::vector<GameObject*> roots_;
  // Owns every object of the scene, children included, in creation order.
  std::vector<std::unique_ptr<GameObject>> objects_;
};

// A background load. Its progress reaches 0.9 when only the activation is left; the new
// scene replaces the current one on the first frame at which activation is allowed.
class SceneLoad {
 public:
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }
  bool failed() const { return failed_.load(); }
  bool allowActivation() const { return allowActivation_.load(); }
  void setAllowActivation(bool allow) { allowActivation_.store(allow); }
  int buildIndex() const { return buildIndex_; }

 private:
  friend struct engine::SceneAccess;
  int buildIndex_ = -1;
  std::atomic<float> progress_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> allowActivation_{true};
};

struct SceneManager {
  // Replaces the current scene at the end of this frame (at once outside a frame).
  static void loadScene(int buildIndex);
  static std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
  static Scene* activeScene();
  static int sceneCountInBuild();
  // Runs once, after the first scene has finished loading.
  static void addStartupHook(std::function<void()> hook);
};

}  // namespace renovo
