#pragma once
// The game scene's controller: the per-frame aim check, the timed ad countdown and
// review prompt, and the hooks for finishes and the saved house. One per game scene,
// reached through Game_Handler::sharedInstance.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/save.hpp"
#include "gameplay/surface_finish.hpp"
#include "gameplay/unsaved_changes.hpp"
#include "platform/physics.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"

namespace renovo::gameplay {

class References;

class Game_Handler : public Component {
  RENOVO_COMPONENT(Game_Handler)

  // Seconds of play between interstitials and between review requests; the countdown
  // before an interstitial.
  static constexpr float AdPeriod = 60;
  static constexpr float ReviewPeriod = 160;
  static constexpr int AdCountdownSeconds = 3;
  // What the run-time countdown overlay is made of.
  static constexpr const char* CountdownCanvasName = "TopCanvas_AdCountdown";
  static constexpr const char* CountdownTextName = "AdCountdownText";
  static constexpr int CountdownSortingOrder = 32767;
  static constexpr int CountdownFontSize = 48;

  static Ref<Game_Handler> sharedInstance;

  Ref<GameObject> player;
  Ref<Transform> Main_Camera;      // origin and direction of the aim ray
  RaycastHit _raycastHit;          // the latest aim ray's hit
  LayerMask _layerMask;            // what the aim ray can hit
  float Ray_length = 0;            // reach of the aim ray, metres
  Ref<GameObject> selectedObject;  // being moved or placed; the aim check waits meanwhile
  // The last object each catalogue made.
  Ref<GameObject> paintBucket;
  Ref<GameObject> bedrmItem;
  Ref<GameObject> kitchenItem;
  Ref<GameObject> washroomItem;
  Ref<GameObject> tvLaunchItem;
  Ref<GameObject> door;
  Ray _ray;
  float Ray_Radius = 0;
  Ref<Transform> hitPoint;
  float distance = 10;
  Ref<GameObject> otherItem;
  bool isplaySound = true;

  // Bound to a scene event: the player comes back after the intro.
  void LevelStartted();
  // Restores every wall's and floor's finish from the settings store.
  void SetMats();
  // Writes the house to the save file (gameplay/save_file.hpp), replacing it whole. False (with a log line) when
  // the file could not be written; the earlier save is then still there.
  bool SaveGame();
  // Restores the saved house. A file that does not decode, or whose lists run out before
  // the house or the bought objects do, stops the load with one line; what was restored
  // up to there stays.
  void LoadGame();
  // Whether leaving now would lose a change to the house, or to the balance in play
  // (`coinsInPlay` against the stored balance kept below), since the last successful save
  // or the scene's start.
  bool hasUnsavedChanges(int coinsInPlay);
  // The balance the store holds with the house as saved or loaded; the UI controller, which
  // owns the balance, tells it on its first frame and after each successful save.
  void keepSavedCoins(int coins) { unsaved_.keepCoins(coins); }

  // The catalogues: each makes the chosen entry under References.newItems and hands it
  // to the interaction rules, which start placing it. Nothing is paid until it is placed.
  void SelectPaint(int num);
  void SelectBedRoomItems(int num);
  void SelectkitchenItems(int num);
  void SelectWashrmItems(int num);
  void SelectTVLaunchItems(int num);
  void SelectOthers(int num);
  // The wallpaper and floor-tile catalogues: the tool shows the choice, and the finish
  // number becomes it.
  void SetWallpaperMat(int number);
  void SetFloorTiles(int number);
  // The 60-second schedule: a countdown, then an interstitial.
  void ShowAdHere();
  // Shows "Showing ad in N sec..." over everything for `seconds` real seconds, then runs
  // `onFinished` (which may be empty). Returns at the first wait.
  void ShowAdCountdown(int seconds, std::function<void()> onFinished);
  // The 160-second schedule.
  void RateUs();

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void CheckForInteractables();
  Save CreateSaveGameObject();
  // The house as the save file would record it (gameplay/house_record.hpp); only a real
  // save (`saving`) logs.
  Save houseRecord(bool saving);
  // The wallpaper and floor-tile catalogues' choice.
  void chooseFinish(Surface surface, int number);
  Routine countdown(int seconds, std::function<void()> onFinished);
  // A copy of element `num` of catalogue list `listNumber`, kept in `keep` and handed to placing.
  void buy(const char* operation, int listNumber, int num, Ref<GameObject>& keep);

  std::function<void()> interstitialAfterCountdown_;
  UnsavedChanges unsaved_;
  bool reportedNoCamera_ = false;
  bool reportedNoScreen_ = false;
};

}  // namespace renovo::gameplay
