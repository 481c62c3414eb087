#pragma once
// Lookups in the scene's lists by the numbers that the shop, the finish catalogues and
// the save file give.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/resources.hpp"

namespace renovo::gameplay {

class References;

// Element `number` of a scene list, or null when the list has no such element or it is empty.
template <class T>
std::shared_ptr<T> elementAt(const std::vector<std::shared_ptr<T>>& list, int number) {
  if (number < 0 || static_cast<std::size_t>(number) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(number)];
}

struct TemplateList {
  const std::vector<std::shared_ptr<Template>>& list;
  const char* name;
};

// The catalogue list numbers of the shop; any other number is the "others" list. Any
// holder of the six lists by References' names will do (the menu's house has its own).
template <class Lists>
TemplateList templatesIn(const Lists& lists, int listNumber) {
  switch (listNumber) {
    case 0: return {lists.paint_prefabs, "paint_prefabs"};
    case 1: return {lists.bedroom_prefabs, "bedroom_prefabs"};
    case 2: return {lists.kitchen_prefabs, "kitchen_prefabs"};
    case 3: return {lists.washroom_prefabs, "washroom_prefabs"};
    case 4: return {lists.tvLaunch_prefabs, "tvLaunch_prefabs"};
    default: return {lists.other_prefabs, "other_prefabs"};
  }
}
TemplateList templatesFor(const References& refs, int listNumber);

}  // namespace renovo::gameplay
