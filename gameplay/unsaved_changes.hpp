#pragma once
// What leaving the game scene now would lose: the house as the save file would record it
// and the balance in play, against what they were at the last successful save or when the
// scene started. Compared rather than counted, so a change that was undone (a cancelled
// move back to where the item was saved) is none, and one that was not is.
#include <optional>

#include "gameplay/save.hpp"

namespace renovo::gameplay {

class References;

class UnsavedChanges {
 public:
  // The house and the balance as they now stand in the save file and the store. They come
  // from two controllers, whose first frames run in either order.
  void keepHouse(Save house) { house_ = std::move(house); }
  void keepCoins(int coins) { coins_ = coins; }

  // Whether the house under `refs` or the balance differs from what was kept; one never
  // kept counts as changed, since nothing says the player would not lose it. The house is
  // compared as it stands, without recording it anew.
  bool differ(const References* refs, int coins) const;

 private:
  std::optional<Save> house_;
  std::optional<int> coins_;
};

}  // namespace renovo::gameplay
