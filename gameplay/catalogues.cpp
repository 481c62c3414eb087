#include "gameplay/catalogues.hpp"

#include "gameplay/references.hpp"

namespace renovo::gameplay {

TemplateList templatesFor(const References& refs, int listNumber) {
  switch (listNumber) {
    case 0: return {refs.paint_prefabs, "paint_prefabs"};
    case 1: return {refs.bedroom_prefabs, "bedroom_prefabs"};
    case 2: return {refs.kitchen_prefabs, "kitchen_prefabs"};
    case 3: return {refs.washroom_prefabs, "washroom_prefabs"};
    case 4: return {refs.tvLaunch_prefabs, "tvLaunch_prefabs"};
    default: return {refs.other_prefabs, "other_prefabs"};
  }
}

}  // namespace renovo::gameplay
