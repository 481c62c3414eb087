#pragma once
// Describes everything the player can aim at or buy (walls and floors included), and
// holds the rules of what each tool does to it.
#include <memory>
#include <string>

#include "platform/reflection.hpp"
#include "platform/resources.hpp"
#include "platform/settings.hpp"

namespace renovo::gameplay {

struct SurfaceKind;

class Interactable_Item : public Component {
  RENOVO_COMPONENT(Interactable_Item)

  // Wallpapering one wall and tiling one floor, in coins.
  static constexpr int WallpaperCost = 25;
  static constexpr int FloorTilesCost = 30;
  // Loads of paint in one bucket.
  static constexpr int PaintUses = 5;

  std::string itemDescription;  // the prompt while aimed at with the matching tool
  bool isSaleAble = false;      // the selling machine's display shows the price
  bool isPaint = false;         // a paint bucket
  bool isBedroom = false;
  bool isKitchen = false;
  bool isWashroom = false;
  bool isTVLaunch = false;
  int listNumber = 0;  // catalogue list of a bought item, 0 to 5
  bool isWallItem = false;
  bool isNew = false;      // bought, not yet paid
  bool isDisable = false;  // removed from the house: sold, swept, cut, picked up
  bool isSold = false;
  int salableItemNumber = 0;
  int price = 0;         // coins
  int prefabNumber = 0;  // index in its catalogue list; a bucket's paint number
  int paintUseNum = 0;   // loads taken from this bucket, 0 to 5
  int itemNumber = 0;    // a wall's or floor's index in References.walls / floors

  // Applies the selected tool to this object.
  void Interact_with_Item();
  // Credits this item's price.
  void SetCoins();
  // After loading: a disabled item leaves the scene; nothing is brought back.
  void SetStatusAsSavedGame();

 private:
  void sell();
  // A "Sold" sign over this item when the scene has one; a mark at `at` turned to the player.
  void leaveSoldSign();
  void leaveMark(const std::shared_ptr<Template>& mark, const Vec3& at);
  Vec3 eye() const;
  void pickUp();
  void takePaint();
  // The paint roller's and the finish tool's rules on a wall or a floor.
  void finishRules(const SurfaceKind& kind);
  // The wallpaper and tile charge: the balance in play and the stored one.
  void charge(int cost, SettingsStore& store);
};

}  // namespace renovo::gameplay
