#pragma once
// Scenes, templates and data assets as JSON files. The format is described in
// docs/scene-files.md.
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/scene.hpp"

namespace renovo {
class GameObject;
}

namespace renovo::engine {

class ResourceCache;

// How deep objects may nest in a built tree, a root being level 1, template instances
// counted with their insides.
inline constexpr int kMaxNesting = 256;

// A load failure; the message names the file, the object and the field.
class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the file's objects into `scene` (which must not be live yet). `progress` gets
// the share of objects built so far, from 0 to 1.
void readSceneFile(const std::string& path, Scene& scene, ResourceCache& resources,
                   const std::function<void(float)>& progress);
// A file holding one object under "object" (templates, data assets), built into `storage`.
GameObject& readObjectFile(const std::string& path, Scene& storage, ResourceCache& resources);
// Same, from text, for tests and generated content.
void readSceneText(const std::string& text, const std::string& label, Scene& scene, ResourceCache& resources);

// Registers the loaders of templates ("templates/NAME.json") and data assets ("assets/NAME.json").
void registerSceneFileLoaders();

// "scenes/menu.json" -> "menu"
std::string sceneNameOf(const std::string& path);

}  // namespace renovo::engine
