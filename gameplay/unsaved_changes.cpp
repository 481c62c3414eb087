#include "gameplay/unsaved_changes.hpp"

#include "gameplay/house_record.hpp"

namespace renovo::gameplay {

bool UnsavedChanges::differ(const References* refs, int coins) const {
  if (!house_ || !coins_ || *coins_ != coins) return true;
  // Without References the house records as an empty record.
  return refs ? !houseMatches(*house_, *refs) : !(*house_ == Save{});
}

}  // namespace renovo::gameplay
