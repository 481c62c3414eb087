#pragma once
// A graph of the save game's shape: the `Save` record's eleven members in order, for a
// house of `houseItems` items and `bought` bought objects, with values that differ per entry.
#include <cstdint>

#include "platform/object_graph.hpp"

namespace renovo::test {

inline GraphObject saveGraph(int houseItems, int bought) {
  GraphFloatLists positions, rotations, newPositions, newRotations;
  std::vector<bool> status, newStatus;
  std::vector<std::int32_t> prefabs, lists, paint;
  for (int i = 0; i < houseItems; ++i) {
    const auto f = static_cast<float>(i);
    positions.push_back({f * 0.5f, 1.25f, -f});
    rotations.push_back({0.0f, f * 7.0f, 90.0f});
    status.push_back(i % 3 == 0);
  }
  for (int i = 0; i < bought; ++i) {
    const auto f = static_cast<float>(i);
    newPositions.push_back({f, 0.0f, f * 0.25f});
    newRotations.push_back({0.0f, -f, 0.0f});
    prefabs.push_back(i % 7);
    lists.push_back(i % 6);
    newStatus.push_back(i % 5 == 0);
    paint.push_back(i % 6);
  }
  GraphObject save{"Save", "", {}};
  save.add("itemPositions", positions).add("itemrotations", rotations).add("itemStatus", status);
  save.add("prefabNumbers", std::vector<std::int32_t>{}).add("listNumbers", std::vector<std::int32_t>{});
  save.add("newItemPositions", newPositions).add("newItemrotations", newRotations);
  save.add("newItemprefabNumbers", prefabs).add("newItemlistNumbers", lists).add("newItemStatus", newStatus);
  save.add("paintUseNum", paint);
  return save;
}

}  // namespace renovo::test
