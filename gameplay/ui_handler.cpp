/*
 * Drives the game screen: a button press calls a handler here, which looks up the carried object
 * through Game_Handler or the aimed-at one through References, acts on it and plays a sound. The
 * controllers are found through static sharedInstance references at the moment of use, and absent
 * scene parts are mostly reported through reportMissing instead of stopping the game. Visibility
 * of the turn and hold buttons, the prompt and the tool marks is worked out anew each frame from
 * that shared state. Price checks leave their answer in isEnoughCoins, which the charging code
 * reads straight afterwards. Purchases and rewards change the balance in memory, and SaveGame
 * stores it once the house is written.
 */
#include "gameplay/ui_handler.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "ads/applovin_ads_manager.hpp"
#include "gameplay/action_sounds.hpp"
#include "gameplay/door_handler.hpp"
#include "gameplay/game_handler.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/long_press_action.hpp"
#include "gameplay/object_move.hpp"
#include "gameplay/references.hpp"
#include "platform/animation.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "platform/scene_faults.hpp"
#include "platform/services.hpp"
#include "platform/time.hpp"
#include "services/alert_manager.hpp"

namespace renovo::gameplay {

namespace {

// An empty reference is skipped without a report, so a scene may leave any of these buttons and
// panels unassigned.
void setShown(const Ref<GameObject>& object, bool shown) {
  if (object) object->setActive(shown);
}

// Every interstitial request of the game screen; the manager decides whether one shows.
void requestInterstitial(std::string_view operation) {
  // Callers go on either way: none of them waits for the ad or learns whether one was shown.
  if (auto* manager = ads::ApplovinAdsManager::SharedInstance()) manager->ShowInterstitialAd();
  else reportMissing(operation, "there is no ApplovinAdsManager");
}

// The selected object with what placing works through; nothing when none is selected, and
// one line when it lacks either.
struct Placing {
  // Plain pointers, meant for the one call that looked them up and not for keeping across frames.
  // In a Placing that was returned, none of the three is null.
  GameObject* object;
  Interactable_Item* item;
  ObjectMove* move;
};
std::optional<Placing> objectBeingPlaced(std::string_view operation) {
  // A missing Game_Handler and an empty selection both end in a quiet return, so a placement
  // button pressed with nothing carried writes no line.
  Game_Handler* game = Game_Handler::sharedInstance.get();
  GameObject* selected = game ? game->selectedObject.get() : nullptr;
  if (!selected) return std::nullopt;
  auto* item = selected->getComponent<Interactable_Item>();
  auto* move = selected->getComponent<ObjectMove>();
  if (!item || !move) {
    // An object that lacks both components is reported for Interactable_Item alone, because that
    // one is tested first.
    reportMissing(operation, selected->name() + (item ? " has no ObjectMove" : " has no Interactable_Item"));
    return std::nullopt;
  }
  return Placing{selected, item, move};
}

}  // namespace

Ref<UI_Handler> UI_Handler::sharedInstance;

// The assignment is unconditional, so with two instances the one that wakes last is the one others
// reach.
void UI_Handler::awake() { sharedInstance = this; }

void UI_Handler::start() {
  audiosrc = getComponent<AudioSource>();
  SettingsStore* store = Services::current().settings;
  // Without a store the start ends here: the balance keeps its initial 0, the coin text is not
  // refreshed and Game_Handler is given no saved balance.
  if (!store) {
    reportMissing("UI_Handler.start", "there is no settings store");
    return;
  }
  // An absent key reads as 0, and only StartGame stores 1. Until then each start of the scene sets
  // the stored coins to 100 again, replacing what was there and not adding to it.
  if (store->getInt("isFirstTimeStrt", 0) == 0) {
    store->setInt("Coins", FirstRunCoins);
    setShown(tutorialPanel, true);
  }
  // Read after the first-run write, so that a first run picks up the 100 just stored.
  totalCoins = store->getInt("Coins", 0);
  showCoins();
  // Game_Handler learns the balance as the store holds it; HomeButtonPressed later passes it the
  // balance in play to ask whether anything is unsaved.
  if (Game_Handler* game = Game_Handler::sharedInstance.get()) game->keepSavedCoins(totalCoins);
}

void UI_Handler::update() { showWhatApplies(); }

// Depends on present state alone, so it may run at any time and any number of times. A missing
// Game_Handler counts as nothing carried, a missing References as nothing aimed at.
void UI_Handler::showWhatApplies() {
  References* refs = References::sharedInstance.get();
  Game_Handler* game = Game_Handler::sharedInstance.get();
  const bool carrying = game && game->selectedObject;
  setShown(rotateLeftBtn, carrying);
  setShown(rotateRightBtn, carrying);
  // While carrying, the aim check stands still and what it last saw is no target; a hold
  // that is under way is never cut short by hiding its button.
  if (holdBtn) {
    // A hold button without Long_Press_Action follows the aim alone.
    auto* hold = holdBtn->getComponent<Long_Press_Action>();
    const bool aiming = !carrying && refs && refs->currentInteractingItem;
    holdBtn->setActive(aiming || (hold && hold->holding()));
  }
  if (itemText) itemText->gameObject().setActive(!carrying);
  // With tool 2 in hand, mark 2 is shown and the others are hidden. A tool number beyond the end
  // of the list hides them all, and the list need not be as long as References.tools.
  for (std::size_t i = 0; i < toolHighlights.size(); ++i)
    setShown(toolHighlights[i], static_cast<int>(i) == static_cast<int>(curSelectedToolName));
}

void UI_Handler::showCoins() {
  if (coinsTxt) coinsTxt->text = "$" + std::to_string(totalCoins);
  else reportMissing("UI_Handler.coinsTxt", "no coin text to show $" + std::to_string(totalCoins));
}

// ---- Tools and buttons ----

void UI_Handler::SelectTool(int selectTool) {
  References* refs = References::sharedInstance.get();
  if (!refs) {
    reportMissing("UI_Handler.SelectTool", "there is no References");
    return;
  }
  // With 5 tools, 0 to 4 pass. For -1 or 5 the method leaves before anything has changed, so the
  // tool in hand stays and no click sounds.
  if (selectTool < 0 || static_cast<std::size_t>(selectTool) >= refs->tools.size()) {
    reportMissing("UI_Handler.SelectTool", "References.tools has no element " + std::to_string(selectTool));
    return;
  }
  PlaySound(ClickSound);
  curSelectedToolName = static_cast<Tools>(selectTool);
  // Goes through all tools, so the one shown before is switched off without having to be
  // remembered.
  for (std::size_t i = 0; i < refs->tools.size(); ++i) {
    const bool chosen = static_cast<int>(i) == selectTool;
    if (chosen) log("select tool number: " + std::to_string(i));
    setShown(refs->tools[i], chosen);
  }
  refs->currSelectedTool = refs->tools[static_cast<std::size_t>(selectTool)];
  // Moves the mark in the same call instead of at the next update. It reads curSelectedToolName,
  // which therefore has to be set before this point.
  showWhatApplies();
}

void UI_Handler::ShowTools(GameObject* btn) {
  auto* anim = btn ? btn->getComponent<Animator>() : nullptr;
  if (!anim) {
    reportMissing("UI_Handler.ShowTools", btn ? btn->name() + " has no Animator" : std::string("no tool-bar button"));
    return;
  }
  // The trigger is chosen from the state before the flip: a hidden bar (false) gets "showtools"
  // and the flag then becomes true. A button without an Animator returns earlier and leaves the
  // flag alone, so the flag changes only together with a trigger.
  anim->setTrigger(isToolsShown ? "hidetools" : "showtools");
  isToolsShown = !isToolsShown;
}

void UI_Handler::ActionBtnClicked() {
  PlaySound(ClickSound);
  log("ActionBtnClicked");
  // Overwritten on each press, also with null, so interactingObject() speaks of the latest press
  // and not of the last one that hit something. An object without Interactable_Item is remembered
  // too, but nothing is done with it.
  interactingObj = References::sharedInstance ? References::sharedInstance->currentInteractingItem : nullptr;
  if (!interactingObj) return;
  if (auto* item = interactingObj->getComponent<Interactable_Item>()) item->Interact_with_Item();
}

void UI_Handler::OpenDoor() {
  PlaySound(ClickSound);
  interactingObj = References::sharedInstance ? References::sharedInstance->currentInteractingItem : nullptr;
  if (!interactingObj) return;
  if (auto* doorHandler = interactingObj->getComponent<Door_Handler>()) {
    // Runs before closed() is read, so the sound follows the state the door reports after this
    // press. In the other order the state before the press would choose it.
    doorHandler->OpenItem();
    // The action button's door rule plays clip 2; this button's door sound is the swing's.
    ActionSounds::play(doorHandler->closed() ? ActionSounds::Action::DoorClose : ActionSounds::Action::DoorOpen);
  }
}

void UI_Handler::UseItem() {
  PlaySound(ClickSound);
  Game_Handler* game = Game_Handler::sharedInstance.get();
  if (game && game->player) game->player->setActive(true);
  else reportMissing("UI_Handler.UseItem", "no Game_Handler.player to bring back");
  // Hidden whether or not a player was found above.
  setShown(actionBtn, false);
}

void UI_Handler::PlaySound(int num) {
  // The tests run left to right, so the slot is read only for a valid index. With 3 clips, -1 and
  // 3 are reported, and so is an index whose slot is empty.
  if (num < 0 || static_cast<std::size_t>(num) >= audios.size() || !audios[static_cast<std::size_t>(num)]) {
    reportMissing("UI_Handler.PlaySound", "audios has no clip " + std::to_string(num));
    return;
  }
  // The first frame fetches the source; a button may come first.
  if (!audiosrc) audiosrc = getComponent<AudioSource>();
  if (!audiosrc) {
    reportMissing("UI_Handler.PlaySound", gameObject().name() + " has no AudioSource");
    return;
  }
  audiosrc->playOneShot(audios[static_cast<std::size_t>(num)]);
}

// ---- Coins ----

void UI_Handler::CheckforCoins(int price) {
  // Having exactly the price is enough: 100 coins pass a price of 100, 99 do not. Nothing is
  // deducted here, and the answer stands in isEnoughCoins until the next check, so callers must
  // read it before another check runs.
  if (totalCoins < price) {
    isEnoughCoins = false;
    setShown(NotEnoughMoneyPanel, true);
    ActionSounds::play(ActionSounds::Action::Refuse);
  } else {
    isEnoughCoins = true;
  }
}

// The sum is formed in 64 bits, where two ints cannot overflow: 2147483600 plus 100 gives
// 2147483700, which is cut to 2147483647. A negative amount lowers the balance, with no check
// against the coins there are.
void UI_Handler::AddCoins(int amount) {
  // The balance stops at the ends of its range instead of wrapping.
  const std::int64_t sum = std::int64_t{totalCoins} + amount;
  totalCoins =
      static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  // Unlike in showCoins, a missing coin text passes without a report.
  if (sharedInstance && sharedInstance->coinsTxt) sharedInstance->coinsTxt->text = "$" + std::to_string(totalCoins);
}

void UI_Handler::DeductCoins() {
  Game_Handler* game = Game_Handler::sharedInstance.get();
  GameObject* selected = game ? game->selectedObject.get() : nullptr;
  auto* item = selected ? selected->getComponent<Interactable_Item>() : nullptr;
  if (!item) {
    reportMissing("UI_Handler.DeductCoins",
                  selected ? selected->name() + " has no Interactable_Item" : std::string("no object is selected"));
    return;
  }
  // Only new items cost anything. This method does not clear isNew, so the caller has to; a second
  // call for the same new item would charge again.
  if (!item->isNew) return;
  log("deduct coins");
  CheckforCoins(item->price);
  if (!isEnoughCoins) return;
  // The check above guarantees at least the price, so the balance cannot drop below 0: 250 less
  // 100 leaves 150. The store is not written here.
  totalCoins -= item->price;
  showCoins();
}

void UI_Handler::showRewarded() {
  auto* manager = ads::ApplovinAdsManager::SharedInstance();
  if (!manager) {
    reportMissing("UI_Handler.showRewarded", "there is no ApplovinAdsManager");
    return;
  }
  // The callback may outlive this scene: it checks that its controller is still there.
  Ref<UI_Handler> self(this);
  // The callback holds its own copy of the reference; a captured bare pointer could not be tested
  // once the controller is gone.
  manager->ShowRewardedAd([self](bool isRewarded) {
    if (self) self->RewardUser(isRewarded);
  });
}

void UI_Handler::RewardUser(bool isRewarded) {
  if (isRewarded) {
    // Raises the balance in play alone: 40 coins become 140, and the store keeps its old number
    // for now.
    AddCoins(RewardCoins);
    log("User Rewarded");
  } else {
    log("Not Rewarded");
  }
}

// ---- Placement ----

void UI_Handler::PlaceObject() {
  const auto placing = objectBeingPlaced("UI_Handler.PlaceObject");
  if (!placing) return;
  auto [selected, item, move] = *placing;
  if (item->isPaint) {
    log("Place paint");
    selected->setTag("paint");
    item->itemDescription = "Get Paint";
  }
  if (item->isNew) {
    log("Place item");
    // Checked here as well as in DeductCoins, so that a refusal leaves before isNew is cleared and
    // the movement stopped: the object stays carried and still unpaid. The second check sees the
    // same balance and price, passes, and takes the coins.
    CheckforCoins(item->price);
    if (!isEnoughCoins) return;
    DeductCoins();
    // Has to follow DeductCoins, which charges new items only. From here on, placing this object
    // again is free.
    item->isNew = false;
  }
  // Has to come before the sound is chosen, because isSelected is read for the outcome of this
  // call.
  move->StopMoving();
  // Still carried: the spot would not take it.
  ActionSounds::play(move->isSelected ? ActionSounds::Action::Refuse : ActionSounds::Action::Place);
}

void UI_Handler::CancelMovingObj() {
  PlaySound(ClickSound);
  const auto placing = objectBeingPlaced("UI_Handler.CancelMovingObj");
  if (!placing) return;
  auto [selected, item, move] = *placing;
  // An item that is no longer new has been through PlaceObject, so its move is cancelled and it is
  // not destroyed. A new one has not been charged for yet, so it can be removed without giving
  // coins back.
  if (!item->isNew) {
    move->CancelMovement();
    return;
  }
  log("destroy obj");
  // Its movement ends first: between frames the object goes at once.
  move->DestroyMovement();
  destroyAtEndOfFrame(selected);
}

void UI_Handler::RotateObjectRight() { rotateSelected(90); }

void UI_Handler::RotateObjectLeft() { rotateSelected(-90); }

void UI_Handler::rotateSelected(float degrees) {
  PlaySound(ClickSound);
  Game_Handler* game = Game_Handler::sharedInstance.get();
  GameObject* selected = game ? game->selectedObject.get() : nullptr;
  if (!selected) return;
  // The angles are read, changed about y and written back whole, so x and z return as they were
  // read. From y = 45 a right turn sets 135 and a left turn -45; no wrapping is done here.
  Vec3 angles = selected->transform().eulerAngles();
  angles.y += degrees;
  selected->transform().setEulerAngles(angles);
}

// ---- Saving ----

void UI_Handler::SaveGame() {
  PlaySound(ClickSound);
  setShown(savingPanel, true);
  // The stored balance goes with the stored house: without a store for it the house is not
  // written either, and a house not written keeps its coins.
  SettingsStore* store = Services::current().settings;
  // Stays false when the store or Game_Handler is missing and when the house could not be written,
  // so one flag covers all the failures below.
  bool saved = false;
  if (!store) reportMissing("UI_Handler.SaveGame", "there is no settings store");
  else if (Game_Handler* game = Game_Handler::sharedInstance.get()) saved = game->SaveGame();
  else reportMissing("UI_Handler.SaveGame", "there is no Game_Handler");
  showSavingResult(saved);
  if (saved) {
    // saved can be true only if both the store and Game_Handler were found, which is why neither
    // is tested again here.
    store->setInt("Coins", totalCoins);
    // Keeps the balance to compare against in step with the store; left out, the coins just saved
    // would still be measured against the older number.
    Game_Handler::sharedInstance->keepSavedCoins(totalCoins);
  } else {
    studio::AlertManager::SharedInstance()->ShowAlertWithOKButton(SaveFailedAlertText, nullptr);
  }
  // The method is named by a string, which has to change with it if it is renamed. It is scheduled
  // after a failed save too, so the panel closes and an ad is requested in either case.
  invoke("GameSaved", SavingPanelSeconds);
}

void UI_Handler::showSavingResult(bool saved) {
  Text* text = savingPanel ? savingPanel->getComponentInChildren<Text>(true) : nullptr;
  if (!text) {
    // A panel without text matters only on failure, since a success has nothing special to say.
    if (!saved) reportMissing("UI_Handler.SaveGame", "no text on the saving panel to say the saving failed");
    return;
  }
  // The panel's own text is taken once, before the first overwrite. Taken on each save, it would
  // be "Saving failed" after a failure, and the next success would show that.
  if (!savingPanelTextKept_) {
    savingPanelText_ = text->text;
    savingPanelTextKept_ = true;
  }
  text->text = saved ? savingPanelText_ : SavingFailedText;
}

void UI_Handler::GameSaved() {
  setShown(savingPanel, false);
  requestInterstitial("UI_Handler.GameSaved");
}

// ---- Game flow ----

void UI_Handler::StartGame() {
  setShown(tutorialPanel, false);
  // Ends the first-run branch of start(): later starts keep the stored coins and do not open the
  // tutorial.
  if (SettingsStore* store = Services::current().settings) store->setInt("isFirstTimeStrt", 1);
  else reportMissing("UI_Handler.StartGame", "there is no settings store");
}

void UI_Handler::ShowAdHere() { requestInterstitial("UI_Handler.ShowAdHere"); }

void UI_Handler::Home() {
  PlaySound(ClickSound);
  // PauseGame may have set the scale to 0; it is put back before the load so that the pause does
  // not carry over into the next scene.
  Time::setTimeScale(1);
  SceneManager::loadScene(0);
}

void UI_Handler::HomeButtonPressed() {
  Game_Handler* game = Game_Handler::sharedInstance.get();
  // Without a Game_Handler there is nothing to ask about changes, so the player leaves at once. No
  // click is played on this path because Home plays it.
  if (!game || !game->hasUnsavedChanges(totalCoins)) {
    Home();
    return;
  }
  if (leaveAlertShown_) return;
  PlaySound(ClickSound);
  // Both answers have to clear this flag. If Cancel left it set, the player would stay in the
  // scene with a home button that ignores presses for as long as changes are unsaved.
  leaveAlertShown_ = true;
  // OK may come after this controller has gone with its scene.
  Ref<UI_Handler> self(this);
  studio::AlertManager::SharedInstance()->ShowAlertWithText(
      LeaveWithoutSavingText,
      [self] {
        if (!self) return;
        self->leaveAlertShown_ = false;
        self->Home();
      },
      [self] {
        if (self) self->leaveAlertShown_ = false;
      });
}

void UI_Handler::PauseGame() {
  PlaySound(ClickSound);
  // Stays at 0 until Resume or Home sets it back to 1, so another way out of the pause has to do
  // the same.
  Time::setTimeScale(0);
  setShown(gamePausePanel, true);
  requestInterstitial("UI_Handler.PauseGame");
}

void UI_Handler::Resume() {
  log("resume game");
  PlaySound(ClickSound);
  Time::setTimeScale(1);
  setShown(gamePausePanel, false);
}

const ClassInfo& UI_Handler::staticClass() {
  // Built on the first call and kept in a function-local static, so later calls return the same
  // description. The strings are separate from the C++ names: renaming a member does not change
  // the name it is registered under.
  static const ClassInfo& info = ClassBuilder<UI_Handler>("UI_Handler")
                                     .field("audios", &UI_Handler::audios)
                                     .field("itemText", &UI_Handler::itemText)
                                     .field("sellingMachinTxt", &UI_Handler::sellingMachinTxt)
                                     .field("coinsTxt", &UI_Handler::coinsTxt)
                                     .field("actionBtn", &UI_Handler::actionBtn)
                                     .field("openBtn", &UI_Handler::openBtn)
                                     .field("placeObjBtn", &UI_Handler::placeObjBtn)
                                     .field("cancelPlaceObjBtn", &UI_Handler::cancelPlaceObjBtn)
                                     .field("tutorialPanel", &UI_Handler::tutorialPanel)
                                     .field("gamePausePanel", &UI_Handler::gamePausePanel)
                                     .field("savingPanel", &UI_Handler::savingPanel)
                                     .field("NotEnoughMoneyPanel", &UI_Handler::NotEnoughMoneyPanel)
                                     .field("playerControllers", &UI_Handler::playerControllers)
                                     .field("joystick", &UI_Handler::joystick)
                                     .field("pausebtn", &UI_Handler::pausebtn)
                                     .field("noVideoPanel", &UI_Handler::noVideoPanel)
                                     .field("fadeScreen", &UI_Handler::fadeScreen)
                                     .field("rotateLeftBtn", &UI_Handler::rotateLeftBtn)
                                     .field("rotateRightBtn", &UI_Handler::rotateRightBtn)
                                     .field("holdBtn", &UI_Handler::holdBtn)
                                     .field("toolHighlights", &UI_Handler::toolHighlights)
                                     .field("curSelectedToolName", &UI_Handler::curSelectedToolName)
                                     .field("isEnoughCoins", &UI_Handler::isEnoughCoins)
                                     .field("isToolsShown", &UI_Handler::isToolsShown)
                                     .field("paintNumber", &UI_Handler::paintNumber)
                                     .field("wallPaperNumber", &UI_Handler::wallPaperNumber)
                                     .field("totalCoins", &UI_Handler::totalCoins)
                                     .op("SelectTool", &UI_Handler::SelectTool)
                                     .op("ShowTools", &UI_Handler::ShowTools)
                                     .op("ActionBtnClicked", &UI_Handler::ActionBtnClicked)
                                     .op("OpenDoor", &UI_Handler::OpenDoor)
                                     .op("UseItem", &UI_Handler::UseItem)
                                     .op("PlaySound", &UI_Handler::PlaySound)
                                     .op("CheckforCoins", &UI_Handler::CheckforCoins)
                                     .op("AddCoins", &UI_Handler::AddCoins)
                                     .op("DeductCoins", &UI_Handler::DeductCoins)
                                     .op("showRewarded", &UI_Handler::showRewarded)
                                     .op("PlaceObject", &UI_Handler::PlaceObject)
                                     .op("CancelMovingObj", &UI_Handler::CancelMovingObj)
                                     .op("RotateObjectRight", &UI_Handler::RotateObjectRight)
                                     .op("RotateObjectLeft", &UI_Handler::RotateObjectLeft)
                                     .op("SaveGame", &UI_Handler::SaveGame)
                                     .op("GameSaved", &UI_Handler::GameSaved)
                                     .op("StartGame", &UI_Handler::StartGame)
                                     .op("ShowAdHere", &UI_Handler::ShowAdHere)
                                     .op("Home", &UI_Handler::Home)
                                     .op("HomeButtonPressed", &UI_Handler::HomeButtonPressed)
                                     .op("PauseGame", &UI_Handler::PauseGame)
                                     .op("Resume", &UI_Handler::Resume)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
