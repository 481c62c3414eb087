#include "gameplay/props_button.hpp"

#include "gameplay/action_sounds.hpp"
#include "gameplay/game_handler.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/items_to_act_with.hpp"
#include "gameplay/items_to_open.hpp"
#include "gameplay/references.hpp"
#include "gameplay/ui_handler.hpp"
#include "platform/animation.hpp"
#include "platform/scene_faults.hpp"

namespace renovo::gameplay {

namespace {

void setShown(const Ref<GameObject>& object, bool shown) {
  if (object && object->activeSelf() != shown) object->setActive(shown);
}

// Written only when it changes: most frames aim at the same thing as the last.
void setText(Text& text, const std::string& value) {
  if (text.text != value) text.text = value;
}

// A prop with an id opens once; one without opens and shuts again. Mid-swing it waits.
bool usable(const Items_to_Open& opener) {
  if (opener.swinging()) return false;
  if (opener.id == 0) return true;
  const auto* anim = opener.getComponent<Animator>();
  return !opener.isOpen && !(anim && anim->enabled());
}

}  // namespace

Props_Button::Aimed Props_Button::aimedProp() const {
  if (cutScene_) return {};
  Game_Handler* game = Game_Handler::sharedInstance.get();
  References* refs = References::sharedInstance.get();
  if (!game || !refs || game->selectedObject) return {};
  GameObject* aimed = refs->currentInteractingItem.get();
  if (!aimed || !aimed->activeInHierarchy()) return {};
  auto* actor = aimed->getComponent<Items_to_ActWith>();
  if (actor && actor->enabled() && aimed->compareTag(Items_to_ActWith::UsableTag)) return {aimed, nullptr, actor};
  auto* opener = aimed->getComponent<Items_to_Open>();
  if (opener && opener->enabled() && usable(*opener)) return {aimed, opener, nullptr};
  return {};
}

void Props_Button::update() {
  const Aimed aimed = aimedProp();
  setShown(button, aimed.object != nullptr);
  if (aimed.object && label) setText(*label, aimed.actor ? UseText : aimed.opener->isOpen ? CloseText : OpenText);
  if (prompt) {
    const auto* item = aimed.object ? aimed.object->getComponent<Interactable_Item>() : nullptr;
    setText(*prompt, item ? item->itemDescription : std::string());
  }
}

void Props_Button::UseProp() {
  UI_Handler* ui = UI_Handler::sharedInstance.get();
  if (ui) ui->PlaySound(UI_Handler::ClickSound);
  const Aimed aimed = aimedProp();
  if (aimed.opener) {
    const bool opening = !aimed.opener->isOpen;
    aimed.opener->OpenItem();
    ActionSounds::play(opening ? ActionSounds::Action::PropOpen : ActionSounds::Action::PropClose);
    return;
  }
  if (!aimed.actor) return;
  References* refs = References::sharedInstance.get();
  aimed.actor->UseItemWithCutScene();
  // A prop that only tells the door relays leaves the player where they are; one that takes
  // the player away has its cut scene playing now.
  const Ref<GameObject> scene = aimed.actor->actionScene;
  if (scene && scene->activeSelf() && refs && refs->player && !refs->player->activeSelf())
    startRoutine(playCutScene(scene));
}

Routine Props_Button::playCutScene(Ref<GameObject> scene) {
  cutScene_ = true;
  setShown(button, false);
  if (prompt) prompt->text = "";
  setShown(gameScreen, false);
  co_await Wait::seconds(cutSceneSeconds);
  setShown(scene, false);
  if (UI_Handler* ui = UI_Handler::sharedInstance.get()) {
    // UseItem brings the player back and hides the action button, which nothing else would
    // show again: the screen comes back whole, Use included.
    ui->UseItem();
    setShown(ui->actionBtn, true);
  } else {
    reportMissing("Props_Button.UseProp", "there is no UI_Handler to give the player back");
  }
  setShown(gameScreen, true);
  cutScene_ = false;
}

const ClassInfo& Props_Button::staticClass() {
  static const ClassInfo& info = ClassBuilder<Props_Button>("Props_Button")
                                     .field("button", &Props_Button::button)
                                     .field("label", &Props_Button::label)
                                     .field("prompt", &Props_Button::prompt)
                                     .field("gameScreen", &Props_Button::gameScreen)
                                     .field("cutSceneSeconds", &Props_Button::cutSceneSeconds)
                                     .op("UseProp", &Props_Button::UseProp)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
