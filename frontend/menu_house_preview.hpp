#pragma once
// Shows the player's own house behind the menu, as last saved: the backdrop (plain meshes
// named as the game scene's objects) takes the saved poses, loses what was sold or
// cleared, gains plain copies of what was bought, and wears the walls' and floors'
// finishes. It only reads: no save is written, and none of the game's load lines is.
// No save leaves the backdrop as built; a save that cannot be read says so in one line.
//
// How the backdrop matches the game scene: its root stands for the game's world; its child
// "House" holds the same groups of the same items in the same order as the game's House,
// so the save's item k is the k-th grandchild here too; each room is a child holding
// "Floor" and its "Wall ..." pieces, numbered in room and child order as the game's
// References.floors and References.walls are.
#include <memory>
#include <vector>

#include "platform/component.hpp"
#include "platform/material.hpp"
#include "platform/resources.hpp"

namespace renovo::frontend {

class MenuHousePreview : public Component {
  RENOVO_COMPONENT(MenuHousePreview)

  Ref<GameObject> house;  // the backdrop's root
  // The game's lists of the same names, for the saved numbers to mean the same looks.
  std::vector<std::shared_ptr<Material>> paintMats, wallPaperMats, floorTilesMats;
  std::vector<std::shared_ptr<Template>> paint_prefabs, bedroom_prefabs, kitchen_prefabs, washroom_prefabs,
      tvLaunch_prefabs, other_prefabs;

 protected:
  void start() override;
};

}  // namespace renovo::frontend
