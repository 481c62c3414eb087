#include "gameplay/unsaved_changes.hpp"

namespace renovo::gameplay {

bool UnsavedChanges::differ(const Save& house, int coins) const {
  return !house_ || !coins_ || *coins_ != coins || *house_ != house;
}

}  // namespace renovo::gameplay
