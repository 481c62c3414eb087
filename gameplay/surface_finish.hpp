#pragma once
// A wall's or floor's finish: what the settings store keeps of it, and what differs
// between the two surfaces for the rules that apply, choose and restore a finish. The
// keys carry the surface's itemNumber: "type3", "wallPaintNum3", "isMatChange3" for wall
// 3; "typeFloor3", "floorPaintNum3", "floorisMatChange3" for floor 3.
#include <memory>
#include <string_view>
#include <vector>

#include "gameplay/tools.hpp"
#include "platform/material.hpp"
#include "platform/reflection.hpp"
#include "platform/settings.hpp"

namespace renovo {
class MeshRenderer;
}

namespace renovo::gameplay {

class References;

enum class Surface { Wall, Floor };

// The record as stored; a key never written reads as 0.
struct SurfaceFinish {
  int type = 0;     // 0 paint from References.paintMats; any other the surface's own catalogue
  int number = 0;   // the finish's index in that list
  int changed = 0;  // 1 once the player finished the surface; else it keeps the scene's look
};

SurfaceFinish readSurfaceFinish(SettingsStore& store, Surface surface, int itemNumber);
// A finish the player applied: `type` 0 for paint, 1 for the surface's own catalogue.
void recordSurfaceFinish(SettingsStore& store, Surface surface, int itemNumber, int type, int number);
// How many finishes have been recorded since the program started: a reader that keeps what
// it read knows when to read the store again.
unsigned surfaceFinishesRecorded();

// What the rules need to know of each surface.
struct SurfaceKind {
  Surface surface;
  const char* tag;           // the surface's tag: "wall", "floor"
  Tools finishTool;          // Wallpaper, FloorTiles
  int cost;                  // coins for applying the finish tool's look
  const char* applyPrompt;   // the prompt while aimed at with the finish tool
  const char* finishInHand;  // what the finish tool carries, as lines name it
  const char* surfaces;      // the References list of these surfaces
  const char* catalogue;     // the References list of the finish tool's looks
  std::vector<Ref<GameObject>> References::*surfaceList;
  std::vector<std::shared_ptr<Material>> References::*catalogueList;
};

const SurfaceKind& surfaceKind(Surface surface);
// The kind whose tag is `tag`, or null for anything but a wall or a floor.
const SurfaceKind* surfaceTagged(std::string_view tag);

// The surface's look becomes `finish`: both of a wall's material slots, a floor's one.
void showFinish(Surface surface, MeshRenderer& look, const std::shared_ptr<Material>& finish);

}  // namespace renovo::gameplay
