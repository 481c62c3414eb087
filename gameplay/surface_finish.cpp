/*
 * Keeps each wall's and floor's finish in the settings store and holds the table of what differs
 * between the two surfaces. Reading and recording both build their keys from keysOf plus the item
 * number, so they meet on the same entries.
 */
#include "gameplay/surface_finish.hpp"

#include <string>

#include "gameplay/interactable_item.hpp"
#include "gameplay/references.hpp"
#include "platform/rendering.hpp"

namespace renovo::gameplay {

namespace {

struct Keys {
  const char* type;
  const char* number;
  const char* changed;
};

// Names kept from the first release, whose stores players still have.
Keys keysOf(Surface surface) {
  return surface == Surface::Wall ? Keys{"type", "wallPaintNum", "isMatChange"}
                                  : Keys{"typeFloor", "floorPaintNum", "floorisMatChange"};
}

// surfaceKind picks by position, so the wall stays first and the floor second.
const SurfaceKind Kinds[] = {
    {Surface::Wall, "wall", Tools::Wallpaper, Interactable_Item::WallpaperCost, "Apply wallpaper", "wallpaper", "walls",
     "wallPaperMats", &References::walls, &References::wallPaperMats},
    {Surface::Floor, "floor", Tools::FloorTiles, Interactable_Item::FloorTilesCost, "Apply floor tiles", "floor tiles",
     "floors", "floorTilesMats", &References::floors, &References::floorTilesMats},
};

// Unsigned, so it wraps to 0 in the end: compare a remembered value for being different, not
// smaller.
unsigned finishesRecorded = 0;

}  // namespace

SurfaceFinish readSurfaceFinish(SettingsStore& store, Surface surface, int itemNumber) {
  const Keys keys = keysOf(surface);
  const std::string n = std::to_string(itemNumber);
  SurfaceFinish finish;
  finish.type = store.getInt(keys.type + n, 0);
  finish.number = store.getInt(keys.number + n, 0);
  // Look at this one first: a surface never recorded also reads type 0, number 0, the same as the
  // first paint.
  finish.changed = store.getInt(keys.changed + n, 0);
  return finish;
}

void recordSurfaceFinish(SettingsStore& store, Surface surface, int itemNumber, int type, int number) {
  const Keys keys = keysOf(surface);
  const std::string n = std::to_string(itemNumber);
  store.setInt(keys.type + n, type);
  store.setInt(keys.number + n, number);
  store.setInt(keys.changed + n, 1);
  // Raised after the three writes, and also when the same finish is recorded again.
  ++finishesRecorded;
}

unsigned surfaceFinishesRecorded() { return finishesRecorded; }

const SurfaceKind& surfaceKind(Surface surface) { return Kinds[surface == Surface::Wall ? 0 : 1]; }

const SurfaceKind* surfaceTagged(std::string_view tag) {
  // Needs the exact tag.
  for (const SurfaceKind& kind : Kinds)
    if (tag == kind.tag) return &kind;
  return nullptr;
}

void showFinish(Surface surface, MeshRenderer& look, const std::shared_ptr<Material>& finish) {
  // Both slots share the one material object.
  if (surface == Surface::Wall) look.setMaterials({finish, finish});
  else look.setMaterial(finish);
}

}  // namespace renovo::gameplay
