/*
 * Publishes the scene's References component through a static pointer and registers its fields for
 * reflection. awake sets the pointer, so code that goes through sharedInstance has to run after
 * it.
 */
#include "gameplay/references.hpp"

namespace renovo::gameplay {

// Unset until the first awake.
Ref<References> References::sharedInstance;

// The last component to awake wins: a second one in the scene replaces the first without a
// message.
void References::awake() { sharedInstance = this; }

const ClassInfo& References::staticClass() {
  // Built on the first call and returned by every later one. Each string repeats its member's
  // name, so renaming a member in C++ alone leaves its registered name as it was, while a member
  // left out of the chain is not registered at all. The static sharedInstance is not among them.
  static const ClassInfo& info = ClassBuilder<References>("References")
                                     .field("tools", &References::tools)
                                     .field("paint_prefabs", &References::paint_prefabs)
                                     .field("bedroom_prefabs", &References::bedroom_prefabs)
                                     .field("kitchen_prefabs", &References::kitchen_prefabs)
                                     .field("washroom_prefabs", &References::washroom_prefabs)
                                     .field("tvLaunch_prefabs", &References::tvLaunch_prefabs)
                                     .field("other_prefabs", &References::other_prefabs)
                                     .field("walls", &References::walls)
                                     .field("floors", &References::floors)
                                     .field("paintMats", &References::paintMats)
                                     .field("wallPaperMats", &References::wallPaperMats)
                                     .field("floorTilesMats", &References::floorTilesMats)
                                     .field("player", &References::player)
                                     .field("headnob", &References::headnob)
                                     .field("wallPaper", &References::wallPaper)
                                     .field("currentInteractingItem", &References::currentInteractingItem)
                                     .field("currSelectedTool", &References::currSelectedTool)
                                     .field("house", &References::house)
                                     .field("newItems", &References::newItems)
                                     .field("dustCloud", &References::dustCloud)
                                     .field("soldSign", &References::soldSign)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
