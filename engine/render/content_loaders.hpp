#pragma once
// The loaders of materials, sprites and meshes from content/ (formats in docs/rendering.md).
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/content_paths.hpp"
#include "platform/material.hpp"
#include "platform/mesh.hpp"
#include "platform/sprite.hpp"

namespace renovo::engine {

// Each throws std::runtime_error naming what is wrong; null when there is no such file.
std::shared_ptr<Material> loadMaterialFile(const std::string& contentDir, const std::string& name);
std::shared_ptr<Sprite> loadSpriteFile(const std::string& contentDir, const std::string& name);
std::shared_ptr<Mesh> loadMeshFile(const std::string& contentDir, const std::string& name);

// The same from parsed JSON; `label` names the source in messages.
std::shared_ptr<Material> materialFromJson(const nlohmann::json& j, const std::string& label);
std::shared_ptr<Sprite> spriteFromJson(const nlohmann::json& j, const std::string& label, const std::string& baseDir);
std::shared_ptr<Mesh> meshFromJson(const nlohmann::json& j, const std::string& label);

// Registers the three loaders as every world's defaults; the World's constructor reaches
// this through registerRenderingClasses.
void registerRenderLoaders();

}  // namespace renovo::engine
