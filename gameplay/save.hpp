#pragma once
// The saved house: one record of eleven lists, written to the save file as an MS-NRBF
// object graph of class `Save`. The conversion checks only the record's shape; whether
// the lists are long enough for the house is for the loader to find out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.hpp"
#include "platform/object_graph.hpp"

namespace renovo::gameplay {

struct Save {
  static constexpr const char* ClassName = "Save";

  GraphFloatLists itemPositions;  // house items: x, y, z
  GraphFloatLists itemrotations;  // house items: Euler angles in degrees
  std::vector<bool> itemStatus;
  std::vector<std::int32_t> prefabNumbers;  // kept empty
  std::vector<std::int32_t> listNumbers;    // kept empty
  GraphFloatLists newItemPositions;
  GraphFloatLists newItemrotations;
  std::vector<std::int32_t> newItemprefabNumbers;
  std::vector<std::int32_t> newItemlistNumbers;
  std::vector<bool> newItemStatus;
  std::vector<std::int32_t> paintUseNum;

  friend bool operator==(const Save&, const Save&) = default;
};

// Entry `i` of a list of positions or angles, when it is there with its three floats.
inline std::optional<Vec3> savedTriple(const GraphFloatLists& list, std::size_t i) {
  if (i >= list.size()) return std::nullopt;
  const GraphFloatLists::Row t = list[i];
  if (t.size() < 3) return std::nullopt;
  return Vec3(t[0], t[1], t[2]);
}

enum class SaveListKind { FloatLists, Bools, Ints };

struct SaveMember {
  const char* name;
  SaveListKind kind;
};

// The record's members in the order they are written.
inline constexpr std::array<SaveMember, 11> SaveMembers = {{
    {"itemPositions", SaveListKind::FloatLists},
    {"itemrotations", SaveListKind::FloatLists},
    {"itemStatus", SaveListKind::Bools},
    {"prefabNumbers", SaveListKind::Ints},
    {"listNumbers", SaveListKind::Ints},
    {"newItemPositions", SaveListKind::FloatLists},
    {"newItemrotations", SaveListKind::FloatLists},
    {"newItemprefabNumbers", SaveListKind::Ints},
    {"newItemlistNumbers", SaveListKind::Ints},
    {"newItemStatus", SaveListKind::Bools},
    {"paintUseNum", SaveListKind::Ints},
}};

// "a list of booleans" and the like, for messages.
const char* saveListKindText(SaveListKind kind);

GraphObject saveToGraph(const Save& save);

struct SaveReadResult {
  std::optional<Save> save;
  std::string error;  // why the graph is no save record; empty on success
};

// Any class name will do as long as every member is there with its kind of list; an
// empty list of any kind stands for an empty list of the member's kind.
SaveReadResult saveFromGraph(const GraphObject& root);

// The file's bytes, and back. Reading never throws for bad input.
std::string writeSaveFile(const Save& save);
// The same bytes without copying the record: its lists are lent to the writer and are
// back in it when this returns or throws.
std::string writeLentSaveFile(Save& save);
SaveReadResult readSaveFile(std::string_view bytes);

}  // namespace renovo::gameplay
