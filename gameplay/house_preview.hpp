#pragma once
// The saved house shown on a copy that is only looked at: the menu's backdrop, plain
// meshes named as the game scene's objects. Nothing here logs or writes; what is wrong
// with a save is for the game's own load to say when the player next plays.
#include <memory>
#include <vector>

#include "gameplay/save.hpp"
#include "platform/game_object.hpp"
#include "platform/material.hpp"
#include "platform/resources.hpp"
#include "platform/settings.hpp"

namespace renovo::gameplay {

// The copy's parts and the lists that turn saved numbers into looks, by the names the
// game's References gives them.
struct HousePreview {
  Transform* frame = nullptr;       // the copy's root: its local space is the game's world
  Transform* house = nullptr;       // groups of the house's items, as References.house
  Transform* newItems = nullptr;    // where the copies of bought objects go
  std::vector<GameObject*> walls;   // element j has itemNumber j
  std::vector<GameObject*> floors;  // element j has itemNumber j
  std::vector<std::shared_ptr<Material>> paintMats, wallPaperMats, floorTilesMats;
  std::vector<std::shared_ptr<Template>> paint_prefabs, bedroom_prefabs, kitchen_prefabs, washroom_prefabs,
      tvLaunch_prefabs, other_prefabs;
};

// Saved poses and what is gone (sold, picked up, swept, cut) on the house's items, and
// plain copies of the bought objects that still stand. A record whose lists run short is
// shown as far as it goes, as loading it in the game would.
void showSavedHouse(const Save& save, const HousePreview& preview);

// The walls' and floors' finishes from the settings store, as the game restores them.
void showSavedFinishes(SettingsStore& store, const HousePreview& preview);

// A copy of `original` with only its shape and look: names, poses and mesh renderers.
GameObject* plainCopy(const GameObject& original, Transform& parent);

}  // namespace renovo::gameplay
