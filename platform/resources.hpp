#pragma once
// Resources loaded by name: templates, data assets, sprites, materials, audio clips.
#include <memory>
#include <string>

#include "platform/game_object.hpp"
#include "platform/resource.hpp"

namespace renovo {

class Scene;

// A stored object tree that can be instantiated into the running scene.
class Template : public Resource {
 public:
  static constexpr const char* Kind = "templates";
  const char* kind() const override { return Kind; }
  explicit Template(std::unique_ptr<Scene> storage);
  ~Template() override;
  GameObject& root() const { return *root_; }

 private:
  std::unique_ptr<Scene> storage_;
  GameObject* root_ = nullptr;
};

// A stored object whose components hold settings (a studio settings record and the like).
class DataAsset : public Template {
 public:
  static constexpr const char* Kind = "assets";
  using Template::Template;
  const char* kind() const override { return Kind; }
  template <class T>
  T* get() const {
    return root().getComponent<T>();
  }
};

struct Resources {
  // Null (and one log line) when no resource of that kind has the name.
  static std::shared_ptr<Resource> load(const std::string& kind, const std::string& name);
  template <class R>
  static std::shared_ptr<R> load(const std::string& name) {
    return std::dynamic_pointer_cast<R>(load(R::Kind, name));
  }
};

}  // namespace renovo
