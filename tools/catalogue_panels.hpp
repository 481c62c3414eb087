#pragma once
// The game screen's catalogues, from the plan's "catalogues" list: a row of tabs, one panel
// per catalogue with an entry per template or material (name and price), and the
// References arrays that the entries index.
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace renovo::housegen {

struct CatalogueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Replaces the {"generate": "catalogues"} entry among `objects` (at any depth) by the
// "Catalogues" object, and sets on `references` (the References fields) the template and
// material arrays of every catalogue. `contentDir` holds templates/ and materials/, which
// give the prices and what the swatches show. Throws CatalogueError naming what is wrong.
void expandCatalogues(nlohmann::json& objects, const nlohmann::json& catalogues,
                      const std::filesystem::path& contentDir, nlohmann::json& references);

}  // namespace renovo::housegen
