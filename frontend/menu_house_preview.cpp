/*
 * Dresses the menu's backdrop from what the player has saved. start gathers the backdrop's parts
 * and the look lists into one HousePreview, lets findSurfaces add the floors and walls, and passes
 * it first to showSavedFinishes and then to showSavedHouse. The finishes come from the settings
 * store and the items from the save file, so either can be applied without the other.
 */
#include "frontend/menu_house_preview.hpp"

#include <string>

#include "gameplay/house_preview.hpp"
#include "gameplay/save_file.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/services.hpp"

namespace renovo::frontend {

namespace {

// The rooms' floors and walls in the order the game numbers them.
void findSurfaces(Transform& root, const Transform* items, gameplay::HousePreview& preview) {
  // Saved finishes go by position in these lists, so the order of rooms and of their children must
  // not change. The items group is skipped because it is not a room.
  for (Transform* room : root.children()) {
    if (room == items) continue;
    for (Transform* part : room->children()) {
      const std::string& name = part->gameObject().name();
      // The name must begin with "Wall " including the space: "Wall 2" is taken, "Wallpaper" is
      // not.
      if (name == "Floor") preview.floors.push_back(&part->gameObject());
      else if (name.rfind("Wall ", 0) == 0) preview.walls.push_back(&part->gameObject());
    }
  }
}

}  // namespace

void MenuHousePreview::start() {
  if (!house) return;
  gameplay::HousePreview preview{.frame = &house->transform(),
                                 .house = house->transform().find("House"),
                                 .paintMats = paintMats,
                                 .wallPaperMats = wallPaperMats,
                                 .floorTilesMats = floorTilesMats,
                                 .paint_prefabs = paint_prefabs,
                                 .bedroom_prefabs = bedroom_prefabs,
                                 .kitchen_prefabs = kitchen_prefabs,
                                 .washroom_prefabs = washroom_prefabs,
                                 .tvLaunch_prefabs = tvLaunch_prefabs,
                                 .other_prefabs = other_prefabs};
  // Has to run before "New Items" is hung under the same root, where it would be walked as one
  // more room.
  findSurfaces(*preview.frame, preview.house, preview);
  const Services& services = Services::current();
  if (services.settings) gameplay::showSavedFinishes(*services.settings, preview);
  // Without file access the finishes applied above stay and the items keep their built places.
  if (!services.files) return;
  gameplay::SaveFileRead read = gameplay::readSaveFileQuietly(*services.files);
  if (!read.save) {
    // A missing save is the normal state of a new player and stays silent; other failures to read
    // are logged.
    if (!read.missing) log("The menu shows the house as built: " + read.problem);
    return;
  }
  // Made only once a save has been read, so the other paths leave no empty object behind. newItems
  // must be set before showSavedHouse gets the preview.
  GameObject* bought = GameObject::create("New Items");
  bought->transform().setParent(preview.frame, false);
  preview.newItems = &bought->transform();
  gameplay::showSavedHouse(*read.save, preview);
}

const ClassInfo& MenuHousePreview::staticClass() {
  static const ClassInfo& info = ClassBuilder<MenuHousePreview>("MenuHousePreview")
                                     .field("house", &MenuHousePreview::house)
                                     .field("paintMats", &MenuHousePreview::paintMats)
                                     .field("wallPaperMats", &MenuHousePreview::wallPaperMats)
                                     .field("floorTilesMats", &MenuHousePreview::floorTilesMats)
                                     .field("paint_prefabs", &MenuHousePreview::paint_prefabs)
                                     .field("bedroom_prefabs", &MenuHousePreview::bedroom_prefabs)
                                     .field("kitchen_prefabs", &MenuHousePreview::kitchen_prefabs)
                                     .field("washroom_prefabs", &MenuHousePreview::washroom_prefabs)
                                     .field("tvLaunch_prefabs", &MenuHousePreview::tvLaunch_prefabs)
                                     .field("other_prefabs", &MenuHousePreview::other_prefabs)
                                     .build();
  return info;
}

}  // namespace renovo::frontend
