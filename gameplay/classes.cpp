/*
 * Registers the gameplay component classes by calling staticClass on each of them. The returned
 * infos are dropped, because the calls are made for their effect: a staticClass such as
 * Game_Handler's builds its class description on the first call and hands back the same one
 * afterwards.
 */
#include "gameplay/classes.hpp"

#include "gameplay/action_sounds.hpp"
#include "gameplay/ambience.hpp"
#include "gameplay/animate_item.hpp"
#include "gameplay/door_handler.hpp"
#include "gameplay/door_placer.hpp"
#include "gameplay/game_handler.hpp"
#include "gameplay/house_progress.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/items_to_act_with.hpp"
#include "gameplay/items_to_open.hpp"
#include "gameplay/my_first_person_controller.hpp"
#include "gameplay/long_press_action.hpp"
#include "gameplay/object_move.hpp"
#include "gameplay/props_button.hpp"
#include "gameplay/put_it_off.hpp"
#include "gameplay/put_it_on.hpp"
#include "gameplay/references.hpp"
#include "gameplay/text_type_write.hpp"
#include "gameplay/tools_handler.hpp"
#include "gameplay/ui_handler.hpp"

namespace renovo::gameplay {

// A new component needs its own call here, and its include above, before scene files can count on
// finding it by name.
void registerGameplayClasses() {
  References::staticClass();
  Game_Handler::staticClass();
  UI_Handler::staticClass();
  Interactable_Item::staticClass();
  Tools_Handler::staticClass();
  ObjectMove::staticClass();
  DoorPlacer::staticClass();
  Door_Handler::staticClass();
  Animate_Item::staticClass();
  Items_to_Open::staticClass();
  Items_to_ActWith::staticClass();
  Props_Button::staticClass();
  MyFirstPersonController::staticClass();
  Put_it_On::staticClass();
  Put_it_Off::staticClass();
  Long_Press_Action::staticClass();
  TextTypeWrite::staticClass();
  ActionSounds::staticClass();
  Ambience::staticClass();
  House_Progress::staticClass();
}

}  // namespace renovo::gameplay
