#pragma once
// The game scene's registry: the objects, templates and materials that gameplay code
// looks up, and the two live pointers (what the crosshair is on, the tool in hand).
// One per game scene; everyone reaches it through References::sharedInstance.
#include <memory>
#include <vector>

#include "platform/material.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"

namespace renovo::gameplay {

class References : public Component {
  RENOVO_COMPONENT(References)

  static Ref<References> sharedInstance;

  std::vector<Ref<GameObject>> tools;  // indexed by the Tools value; 0 the empty hand
  std::vector<std::shared_ptr<Template>> paint_prefabs;     // catalogue list 0
  std::vector<std::shared_ptr<Template>> bedroom_prefabs;   // 1
  std::vector<std::shared_ptr<Template>> kitchen_prefabs;   // 2
  std::vector<std::shared_ptr<Template>> washroom_prefabs;  // 3
  std::vector<std::shared_ptr<Template>> tvLaunch_prefabs;  // 4
  std::vector<std::shared_ptr<Template>> other_prefabs;     // 5
  std::vector<Ref<GameObject>> walls;   // element j has itemNumber j
  std::vector<Ref<GameObject>> floors;  // element j has itemNumber j
  std::vector<std::shared_ptr<Material>> paintMats;
  std::vector<std::shared_ptr<Material>> wallPaperMats;
  std::vector<std::shared_ptr<Material>> floorTilesMats;
  Ref<GameObject> player;
  Ref<GameObject> headnob;   // the crosshair; its image turns green on a target
  Ref<GameObject> wallPaper;  // the wallpaper tool, tools[4]
  Ref<GameObject> currentInteractingItem;  // written by the aim check only
  Ref<GameObject> currSelectedTool;        // written by SelectTool only
  Ref<GameObject> house;     // groups of the house's own items
  Ref<GameObject> newItems;  // parent of every bought item
  // Marks left where something went (gameplay/fading_marks.hpp); unset, none is left.
  std::shared_ptr<Template> dustCloud;  // where dirt was swept
  std::shared_ptr<Template> soldSign;   // over what was sold

 protected:
  void awake() override;
};

}  // namespace renovo::gameplay
