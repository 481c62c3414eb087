#pragma once
// Light with depth at no run-time cost: ambient occlusion and the sun's shadow, ray cast at
// build time against the house's still boxes (walls, floors, ceilings, facade, fence, frames,
// fixed fittings) and baked per vertex into a mesh of its own for each of them, a box cut into
// cells (engine/render/cell_box.hpp). What moves, is sold or bought casts nothing here (it
// would leave a ghost shadow behind) and gets a ContactShadow instead.
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace renovo::housegen {

struct LightBakeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Bakes the still boxes of `scene` (the house generator's output) and of `backdrop` (the same
// house as plain meshes, matched by path) into generatedDir/meshes/baked/, pointing their
// renderers at the baked meshes, and puts a ContactShadow on every moveable item. Materials
// are read from contentDir/materials/ (see-through ones neither cast nor receive).
void bakeHouseLight(nlohmann::json& scene, nlohmann::json& backdrop, const std::filesystem::path& contentDir,
                    const std::filesystem::path& generatedDir);

}  // namespace renovo::housegen
