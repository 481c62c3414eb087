#pragma once
// The game screen's controller and play state: the tool in hand, the coin balance, the
// prompt texts and every button and panel. One per game scene, reached through
// UI_Handler::sharedInstance.
#include <memory>
#include <string>
#include <vector>

#include "gameplay/tools.hpp"
#include "platform/audio.hpp"
#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo::gameplay {

class UI_Handler : public Component {
  RENOVO_COMPONENT(UI_Handler)

  using Tools = gameplay::Tools;

  // The sound effects by their index in `audios`.
  static constexpr int ClickSound = 0;
  static constexpr int GarbageSound = 1;
  static constexpr int DoorSound = 2;
  // Coins for a watched rewarded ad, and what a first run starts with.
  static constexpr int RewardCoins = 100;
  static constexpr int FirstRunCoins = 100;

  static Ref<UI_Handler> sharedInstance;

  std::vector<std::shared_ptr<AudioClip>> audios;  // 0 click, 1 garbage, 2 door
  Ref<Text3D> itemText;                            // the prompt
  Ref<Text3D> sellingMachinTxt;                    // the selling machine's price display
  Ref<Text> coinsTxt;                              // "$" and the balance
  Ref<GameObject> actionBtn;
  Ref<GameObject> openBtn;
  Ref<GameObject> placeObjBtn;
  Ref<GameObject> cancelPlaceObjBtn;
  Ref<GameObject> tutorialPanel;
  Ref<GameObject> gamePausePanel;
  Ref<GameObject> savingPanel;
  Ref<GameObject> NotEnoughMoneyPanel;
  Ref<GameObject> playerControllers;
  Ref<GameObject> joystick;
  Ref<GameObject> pausebtn;
  Ref<GameObject> noVideoPanel;
  Ref<GameObject> fadeScreen;
  // Shown only while they do something (showWhatApplies): the turn buttons while an object
  // is carried, the hold button while something is aimed at or a hold is under way.
  Ref<GameObject> rotateLeftBtn;
  Ref<GameObject> rotateRightBtn;
  Ref<GameObject> holdBtn;
  // Element i is shown while tool i is in hand: the tool bar's mark on its button.
  std::vector<Ref<GameObject>> toolHighlights;
  Tools curSelectedToolName = Tools::EmptyHand;  // written by SelectTool only
  bool isEnoughCoins = true;                     // the latest price check
  bool isToolsShown = false;
  int paintNumber = 0;  // the finish number: last bucket's paint, or last wallpaper or tiles
  int wallPaperNumber = 0;
  int totalCoins = 0;  // the balance in play

  // Tools and buttons.
  void SelectTool(int selectTool);
  void ShowTools(GameObject* btn);
  void ActionBtnClicked();
  void OpenDoor();
  void UseItem();
  void PlaySound(int num);

  // Coins. The store is written only on a first run, by the wallpaper and tile charges
  // and on saving.
  void CheckforCoins(int price);
  void AddCoins(int amount);
  void DeductCoins();
  void showRewarded();

  // Placement of the selected object (Game_Handler::selectedObject).
  void PlaceObject();
  void CancelMovingObj();
  void RotateObjectRight();
  void RotateObjectLeft();

  // The save button: the saving panel for 3 seconds, the house to the save file and the
  // balance to "Coins", both or neither; then an interstitial.
  void SaveGame();
  void GameSaved();
  // What the saving panel says instead of its own text when the file could not be written.
  static constexpr const char* SavingFailedText = "Saving failed";
  // The alert that tells the player, beside the panel.
  static constexpr const char* SaveFailedAlertText = "Your game could not be saved.\nAny earlier save is kept.";
  static constexpr float SavingPanelSeconds = 3;

  // Game flow.
  void StartGame();
  void ShowAdHere();
  void Home();
  // The game screen's home button: with changes that the save file or the stored balance
  // do not hold yet it asks "Leave without saving?" first (OK runs Home, Cancel stays);
  // without, it runs Home at once.
  void HomeButtonPressed();
  static constexpr const char* LeaveWithoutSavingText = "Leave without saving?";
  void PauseGame();
  void Resume();

  // The object the last action or open button acted on.
  GameObject* interactingObject() const { return interactingObj.get(); }
  // Shows "$" and the balance.
  void showCoins();
  // Puts the buttons that depend on play state in step with it: the turn and hold buttons,
  // the prompt (hidden, its text kept, while an object is carried) and the mark on the
  // tool in hand. Runs every frame and after a tool is selected.
  void showWhatApplies();

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  // The rewarded ad's completion.
  void RewardUser(bool isRewarded);
  // Turns the selected object about the vertical by `degrees`.
  void rotateSelected(float degrees);

  // Tells on the saving panel whether the save went through.
  void showSavingResult(bool saved);

  Ref<GameObject> interactingObj;
  Ref<AudioSource> audiosrc;
  std::string savingPanelText_;  // the panel's own text, kept while it says it failed
  bool savingPanelTextKept_ = false;
  bool leaveAlertShown_ = false;  // a second press must not stack a second alert
};

}  // namespace renovo::gameplay
