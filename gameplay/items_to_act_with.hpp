#pragma once
// A prop whose use plays a cut scene once: it swaps whole sets of objects, switches the
// cut scene on and either tells the "UseItem" observers or takes the player away.
#include <string>
#include <vector>

#include "platform/reflection.hpp"

namespace renovo::gameplay {

class Items_to_ActWith : public Component {
  RENOVO_COMPONENT(Items_to_ActWith)

  static constexpr const char* UsableTag = "UsableWithAction";

  std::string name;  // a label for the scene's designer
  std::vector<Ref<GameObject>> disableItems;
  std::vector<Ref<GameObject>> enableItems;  // their animation players start too
  std::vector<Ref<GameObject>> enableItemsAtStart;
  Ref<GameObject> actionScene;  // the cut scene
  bool isItemEnabler = false;   // post "UseItem" instead of taking the player away

  // Runs once: the use removes the tag it needs.
  void UseItemWithCutScene();

 protected:
  void start() override;
};

}  // namespace renovo::gameplay
