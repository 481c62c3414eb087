#pragma once
// The game screen's catalogues, from the plan's "catalogues" list: a row of tabs, one panel
// per catalogue with an entry per template or material (name and price), and the
// References arrays that the entries index.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace renovo::housegen {

struct CatalogueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The sprite that pictures a template's model beside its entry's name and price; the build
// renders it from the model into the generated sprites.
std::string pictureSprite(const std::string& templateName);

// The templates whose entries show that picture, in catalogue order: every template entry of
// a catalogue that names no materials (a paint bucket shows a swatch of its paint).
// Malformed catalogues give nothing here; expandCatalogues names what is wrong with them.
std::vector<std::string> picturedTemplates(const nlohmann::json& catalogues);

// Replaces the {"generate": "catalogues"} entry among `objects` (at any depth) by the
// "Catalogues" object, and sets on `references` (the References fields) the template and
// material arrays of every catalogue. `contentDir` holds templates/ and materials/, which
// give the prices and what the swatches show. Throws CatalogueError naming what is wrong.
void expandCatalogues(nlohmann::json& objects, const nlohmann::json& catalogues,
                      const std::filesystem::path& contentDir, nlohmann::json& references);

}  // namespace renovo::housegen
