/*
 * Converts the saved record to an object graph and its bytes, and back. forEachList ties each
 * member to its name and drives every direction, so writing and reading cannot disagree on names
 * or order. Saving either copies the lists into the graph (saveToGraph) or lends them to it
 * (LentSave); reading copies from a caller's graph and moves out of one decoded here.
 */
#include "gameplay/save.hpp"

#include <type_traits>
#include <variant>

#include "platform/nrbf.hpp"

namespace renovo::gameplay {

namespace {

// Calls f(name, list) for each member of the record, in file order.
template <class S, class F>
void forEachList(S& s, F&& f) {
  // Name and member are paired by position alone: a new member needs its entry in SaveMembers and
  // its line here at the same index.
  f(SaveMembers[0].name, s.itemPositions);
  f(SaveMembers[1].name, s.itemrotations);
  f(SaveMembers[2].name, s.itemStatus);
  f(SaveMembers[3].name, s.prefabNumbers);
  f(SaveMembers[4].name, s.listNumbers);
  f(SaveMembers[5].name, s.newItemPositions);
  f(SaveMembers[6].name, s.newItemrotations);
  f(SaveMembers[7].name, s.newItemprefabNumbers);
  f(SaveMembers[8].name, s.newItemlistNumbers);
  f(SaveMembers[9].name, s.newItemStatus);
  f(SaveMembers[10].name, s.paintUseNum);
}

template <class T>
constexpr SaveListKind kindOf() {
  // Whatever is neither of the first two kinds counts as Ints, so a fourth list type in Save would
  // need its own branch.
  if constexpr (std::is_same_v<T, GraphFloatLists>) return SaveListKind::FloatLists;
  else if constexpr (std::is_same_v<T, std::vector<bool>>) return SaveListKind::Bools;
  else return SaveListKind::Ints;
}

// An empty list carries no item type a reader could be sure of.
bool isEmptyList(const GraphValue& v) {
  return std::visit(
      [](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        // Only list types can be empty here; a value of another type, even an empty string,
        // answers false and is reported as the wrong kind.
        if constexpr (std::is_same_v<T, std::vector<bool>> || std::is_same_v<T, std::vector<std::int32_t>> ||
                      std::is_same_v<T, std::vector<float>> || std::is_same_v<T, GraphFloatLists> ||
                      std::is_same_v<T, std::vector<std::string>>)
          return x.empty();
        else
          return false;
      },
      v.data);
}

}  // namespace

const char* saveListKindText(SaveListKind kind) {
  switch (kind) {
    case SaveListKind::FloatLists: return "a list of lists of 32-bit floats";
    case SaveListKind::Bools: return "a list of booleans";
    case SaveListKind::Ints: return "a list of 32-bit integers";
  }
  return "";
}

GraphObject saveToGraph(const Save& save) {
  GraphObject root;
  root.className = Save::ClassName;
  root.members.reserve(SaveMembers.size());
  forEachList(save, [&](const char* name, const auto& list) { root.add(name, list); });
  return root;
}

namespace {

// The graph takes the record's lists for the write and gives them back after it, also
// when the writer refuses the record, so that saving copies none of them.
class LentSave {
 public:
  explicit LentSave(Save& save) : save_(save) {
    root_.className = Save::ClassName;
    root_.members.reserve(SaveMembers.size());
    // From here until the destructor runs the record's lists are moved from, so nothing may read
    // the Save in between.
    forEachList(save_, [&](const char* name, auto& list) { root_.add(name, std::move(list)); });
  }
  // Takes the lists back by index, which works because forEachList visits them in the order the
  // constructor added them. The graph must therefore keep its members' order and types meanwhile;
  // graph() hands it out as const for that.
  ~LentSave() {
    std::size_t i = 0;
    forEachList(save_, [&](const char*, auto& list) {
      list = std::move(std::get<std::decay_t<decltype(list)>>(root_.members[i++].value.data));
    });
  }
  LentSave(const LentSave&) = delete;
  LentSave& operator=(const LentSave&) = delete;
  const GraphObject& graph() const { return root_; }

 private:
  Save& save_;
  GraphObject root_;
};

// Moves the lists out of the graph when it is the caller's to give up.
template <class Graph>
SaveReadResult recordFromGraph(Graph&& root) {
  // A const GraphObject& gives false and its lists are copied; an rvalue gives true and they are
  // moved.
  constexpr bool owned = !std::is_const_v<std::remove_reference_t<Graph>>;
  SaveReadResult result;
  Save save;
  forEachList(save, [&](const char* name, auto& list) {
    // The first fault is the one reported; the members after it are skipped.
    if (!result.error.empty()) return;
    using T = std::decay_t<decltype(list)>;
    auto* v = root.find(name);
    if (!v) {
      result.error = "its root object (" + root.className + ") has no member " + name;
    } else if (const T* held = v->template as<T>()) {
      // The const_cast is sound because this branch exists only for a graph that is not const.
      if constexpr (owned) list = std::move(*const_cast<T*>(held));
      else list = *held;
    } else if (!isEmptyList(*v)) {
      result.error = std::string("the member ") + name + " is not " + saveListKindText(kindOf<T>());
    }
  });
  // The record is handed over only when all its members passed, never half filled.
  if (result.error.empty()) result.save = std::move(save);
  return result;
}

}  // namespace

SaveReadResult saveFromGraph(const GraphObject& root) { return recordFromGraph(root); }

std::string writeSaveFile(const Save& save) { return writeNrbf(saveToGraph(save)); }

std::string writeLentSaveFile(Save& save) {
  // A named local, so that its destructor gives the lists back after the bytes are made, or while
  // an exception from the writer passes through.
  const LentSave lent(save);
  return writeNrbf(lent.graph());
}

SaveReadResult readSaveFile(std::string_view bytes) {
  NrbfReadResult graph = readNrbf(bytes);
  if (!graph.root) return {std::nullopt, graph.error};
  return recordFromGraph(std::move(*graph.root));
}

}  // namespace renovo::gameplay
