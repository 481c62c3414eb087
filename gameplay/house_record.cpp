#include "gameplay/house_record.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/catalogues.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/object_move.hpp"
#include "gameplay/references.hpp"
#include "gameplay/save_limits.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/scene_faults.hpp"

namespace renovo::gameplay {

namespace {

// The lines go under the game controller's operations that save and load.
constexpr const char* Record = "Game_Handler.CreateSaveGameObject";
constexpr const char* Load = "Game_Handler.LoadGame";

// The bought-object half of restoring; false once the record runs out.
bool restoreBoughtObjects(const Save& save, const References& refs) {
  GameObject* newItems = refs.newItems.get();
  if (!newItems && !save.newItemStatus.empty()) {
    reportMissing(Load, "no References.newItems to put the bought objects under");
    return false;
  }
  for (std::size_t i = 0; i < save.newItemStatus.size(); ++i) {
    if (i == MaxBoughtObjects) {
      log("The saved game holds " + std::to_string(save.newItemStatus.size()) + " bought objects; the " +
          std::to_string(save.newItemStatus.size() - i) + " after the first " + std::to_string(i) + " are not loaded");
      break;
    }
    if (i >= save.newItemlistNumbers.size() || i >= save.newItemprefabNumbers.size() || i >= save.paintUseNum.size()) {
      log("The saved game stops at bought object " + std::to_string(i) + ": the save has no complete entry for it");
      return false;
    }
    const int number = save.newItemprefabNumbers[i];
    log("prefabNum: " + std::to_string(number));
    if (save.newItemStatus[i]) continue;
    const std::optional<Vec3> position = savedTriple(save.newItemPositions, i);
    const std::optional<Vec3> angles = savedTriple(save.newItemrotations, i);
    if (!position || !angles) {
      log("The saved game stops at bought object " + std::to_string(i) + ": the save has no pose for it");
      return false;
    }
    if (const std::string problem = poseProblem(*position, *angles); !problem.empty()) {
      log("The saved game skips bought object " + std::to_string(i) + ": " + problem);
      continue;
    }
    const TemplateList templates = templatesFor(refs, save.newItemlistNumbers[i]);
    const std::shared_ptr<Template> made = elementAt(templates.list, number);
    if (!made) {
      reportMissing(Load, std::string("References.") + templates.name + " has no element " + std::to_string(number) +
                              " for bought object " + std::to_string(i));
      continue;
    }
    // Made at its saved pose rather than the template's: a house of copies all made on
    // one spot would first have to sort out every copy touching every other.
    GameObject* copy = instantiate(*made, *position, eulerToQuat(*angles));
    Transform& t = copy->transform();
    if (Transform* first = t.child(0); first && first->gameObject().compareTag("door"))
      ObjectMove::fitDoor(*copy, Load);
    t.setParent(&newItems->transform(), true);
    t.setPosition(*position);
    t.setEulerAngles(*angles);
    if (auto* item = copy->getComponent<Interactable_Item>()) {
      item->isDisable = false;
      item->paintUseNum = save.paintUseNum[i];
      item->isNew = false;
      item->SetStatusAsSavedGame();
      if (item->paintUseNum == Interactable_Item::PaintUses) {
        item->isDisable = true;
        copy->setActive(false);
      }
    }
  }
  return true;
}

// The house in the save file's order, handed to `sink` as the record would hold it. A
// sink's false ends the walk early (a comparison that has its answer) and is returned.
template <class Sink>
bool walkHouse(const References& refs, bool saving, Sink& sink) {
  if (GameObject* house = refs.house.get()) {
    Transform& root = house->transform();
    std::size_t items = 0;
    for (std::size_t g = 0; g < root.childCount(); ++g) items += root.child(g)->childCount();
    if (!sink.houseItems(items)) return false;
    for (std::size_t g = 0; g < root.childCount(); ++g) {
      Transform& group = *root.child(g);
      // Once per group rather than once per item; each item's position() would make the
      // same matrix again and give the same numbers.
      const Mat4 groupToWorld = group.localToWorld();
      for (std::size_t c = 0; c < group.childCount(); ++c) {
        Transform& t = *group.child(c);
        const auto* item = t.gameObject().getComponent<Interactable_Item>();
        const Vec3 position(groupToWorld * Vec4(t.localPosition(), 1));
        if (!sink.houseItem(position, t.eulerAngles(), item && item->isDisable)) return false;
      }
    }
  } else if (saving) {
    reportMissing(Record, "no References.house to save");
  }
  if (GameObject* bought = refs.newItems.get()) {
    Transform& root = bought->transform();
    sink.boughtObjects(root.childCount());
    for (std::size_t i = 0; i < root.childCount(); ++i) {
      Transform& t = *root.child(i);
      const auto* item = t.gameObject().getComponent<Interactable_Item>();
      // Still being placed and not paid for: loading would hand it over as owned.
      if (!item || item->isNew) continue;
      if (saving) log("add to prefabNums: " + std::to_string(item->prefabNumber));
      if (!sink.boughtObject(*item, t.position(), t.eulerAngles())) return false;
    }
  } else if (saving) {
    reportMissing(Record, "no References.newItems to save");
  }
  return true;
}

void pushTriple(GraphFloatLists& list, const Vec3& v) { list.push_back({v.x, v.y, v.z}); }

class RecordFill {
 public:
  explicit RecordFill(Save& save) : save_(save) {}
  // Sized once: the lists of a house of thousands would otherwise grow a dozen times.
  bool houseItems(std::size_t n) {
    save_.itemPositions.reserve(n, 3 * n);
    save_.itemrotations.reserve(n, 3 * n);
    save_.itemStatus.reserve(n);
    return true;
  }
  bool houseItem(const Vec3& position, const Vec3& angles, bool disabled) {
    pushTriple(save_.itemPositions, position);
    pushTriple(save_.itemrotations, angles);
    save_.itemStatus.push_back(disabled);
    return true;
  }
  void boughtObjects(std::size_t most) {
    save_.newItemStatus.reserve(most);
    save_.newItemprefabNumbers.reserve(most);
    save_.newItemlistNumbers.reserve(most);
    save_.paintUseNum.reserve(most);
    save_.newItemPositions.reserve(most, 3 * most);
    save_.newItemrotations.reserve(most, 3 * most);
  }
  bool boughtObject(const Interactable_Item& item, const Vec3& position, const Vec3& angles) {
    save_.newItemStatus.push_back(item.isDisable);
    save_.newItemprefabNumbers.push_back(item.prefabNumber);
    save_.newItemlistNumbers.push_back(item.listNumber);
    save_.paintUseNum.push_back(item.paintUseNum);
    pushTriple(save_.newItemPositions, position);
    pushTriple(save_.newItemrotations, angles);
    return true;
  }

 private:
  Save& save_;
};

// Whether the walk gives a record equal to `kept`, entry by entry as the walk goes; floats
// compare by value as the record's own equality does.
class RecordMatch {
 public:
  explicit RecordMatch(const Save& kept) : kept_(kept) {}
  bool houseItems(std::size_t n) const {
    return kept_.itemPositions.size() == n && kept_.itemrotations.size() == n && kept_.itemStatus.size() == n;
  }
  bool houseItem(const Vec3& position, const Vec3& angles, bool disabled) {
    const std::size_t i = house_++;
    return kept_.itemStatus[i] == disabled && same(kept_.itemPositions[i], position) &&
           same(kept_.itemrotations[i], angles);
  }
  void boughtObjects(std::size_t) const {}
  bool boughtObject(const Interactable_Item& item, const Vec3& position, const Vec3& angles) {
    const std::size_t i = bought_++;
    return i < boughtCount() && kept_.newItemStatus[i] == item.isDisable &&
           kept_.newItemprefabNumbers[i] == item.prefabNumber && kept_.newItemlistNumbers[i] == item.listNumber &&
           kept_.paintUseNum[i] == item.paintUseNum && same(kept_.newItemPositions[i], position) &&
           same(kept_.newItemrotations[i], angles);
  }
  // After a whole walk: nothing in the record beyond what the walk met.
  bool complete() const {
    const Save& k = kept_;
    return house_ == k.itemPositions.size() && house_ == k.itemrotations.size() && house_ == k.itemStatus.size() &&
           k.prefabNumbers.empty() && k.listNumbers.empty() && bought_ == k.newItemStatus.size() &&
           bought_ == k.newItemprefabNumbers.size() && bought_ == k.newItemlistNumbers.size() &&
           bought_ == k.paintUseNum.size() && bought_ == k.newItemPositions.size() &&
           bought_ == k.newItemrotations.size();
  }

 private:
  const Save& kept_;
  std::size_t house_ = 0;
  std::size_t bought_ = 0;

  // The bought objects the record holds an entry for in every one of their lists.
  std::size_t boughtCount() const {
    return std::min({kept_.newItemStatus.size(), kept_.newItemprefabNumbers.size(), kept_.newItemlistNumbers.size(),
                     kept_.paintUseNum.size(), kept_.newItemPositions.size(), kept_.newItemrotations.size()});
  }
  static bool same(GraphFloatLists::Row row, const Vec3& v) {
    return row.size() == 3 && row[0] == v.x && row[1] == v.y && row[2] == v.z;
  }
};

}  // namespace

Save recordHouse(const References& refs, bool saving) {
  Save save;
  RecordFill fill(save);
  walkHouse(refs, saving, fill);
  return save;
}

bool houseMatches(const Save& record, const References& refs) {
  RecordMatch match(record);
  return walkHouse(refs, false, match) && match.complete();
}

bool restoreHouse(const Save& save, const References& refs) {
  if (GameObject* house = refs.house.get()) {
    Transform& root = house->transform();
    std::size_t k = 0;
    for (std::size_t g = 0; g < root.childCount(); ++g) {
      log("house: " + house->describe());
      Transform& group = *root.child(g);
      // Once per group: setPosition would invert the same matrix for every item.
      const Mat4 worldToGroup = group.worldToLocal();
      for (std::size_t c = 0; c < group.childCount(); ++c, ++k) {
        Transform& t = *group.child(c);
        const std::optional<Vec3> position = savedTriple(save.itemPositions, k);
        const std::optional<Vec3> angles = savedTriple(save.itemrotations, k);
        if (k >= save.itemStatus.size() || !position || !angles) {
          log("The saved game stops at house item " + std::to_string(k) + " (" + t.gameObject().name() +
              "): the save has no complete entry for it");
          return false;
        }
        auto* item = t.gameObject().getComponent<Interactable_Item>();
        if (!item) continue;
        if (const std::string problem = poseProblem(*position, *angles); !problem.empty()) {
          log("The saved game skips house item " + std::to_string(k) + " (" + t.gameObject().name() + "): " + problem);
          continue;
        }
        t.setLocalPosition(Vec3(worldToGroup * Vec4(*position, 1)));
        t.setEulerAngles(*angles);
        item->isDisable = save.itemStatus[k];
        item->SetStatusAsSavedGame();
      }
    }
  } else {
    reportMissing(Load, "no References.house to restore");
  }
  return restoreBoughtObjects(save, refs);
}

}  // namespace renovo::gameplay
