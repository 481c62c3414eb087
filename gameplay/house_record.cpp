#include "gameplay/house_record.hpp"

#include <memory>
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

std::vector<float> triple(const Vec3& v) { return {v.x, v.y, v.z}; }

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
    const std::vector<float>* position = savedTriple(save.newItemPositions, i);
    const std::vector<float>* angles = savedTriple(save.newItemrotations, i);
    if (!position || !angles) {
      log("The saved game stops at bought object " + std::to_string(i) + ": the save has no pose for it");
      return false;
    }
    if (const std::string problem = poseProblem(tripleVec(*position), tripleVec(*angles)); !problem.empty()) {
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
    GameObject* copy = instantiate(*made, tripleVec(*position), eulerToQuat(tripleVec(*angles)));
    Transform& t = copy->transform();
    if (Transform* first = t.child(0); first && first->gameObject().compareTag("door"))
      ObjectMove::fitDoor(*copy, Load);
    t.setParent(&newItems->transform(), true);
    t.setPosition(tripleVec(*position));
    t.setEulerAngles(tripleVec(*angles));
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

}  // namespace

Save recordHouse(const References& refs, bool saving) {
  Save save;
  if (GameObject* house = refs.house.get()) {
    Transform& root = house->transform();
    // Sized once: the lists of a house of thousands would otherwise grow a dozen times.
    std::size_t items = 0;
    for (std::size_t g = 0; g < root.childCount(); ++g) items += root.child(g)->childCount();
    save.itemPositions.reserve(items);
    save.itemrotations.reserve(items);
    save.itemStatus.reserve(items);
    for (std::size_t g = 0; g < root.childCount(); ++g) {
      Transform& group = *root.child(g);
      for (std::size_t c = 0; c < group.childCount(); ++c) {
        Transform& t = *group.child(c);
        save.itemPositions.push_back(triple(t.position()));
        save.itemrotations.push_back(triple(t.eulerAngles()));
        const auto* item = t.gameObject().getComponent<Interactable_Item>();
        save.itemStatus.push_back(item && item->isDisable);
      }
    }
  } else if (saving) {
    reportMissing(Record, "no References.house to save");
  }
  if (GameObject* bought = refs.newItems.get()) {
    Transform& root = bought->transform();
    const std::size_t most = root.childCount();
    save.newItemStatus.reserve(most);
    save.newItemprefabNumbers.reserve(most);
    save.newItemlistNumbers.reserve(most);
    save.paintUseNum.reserve(most);
    save.newItemPositions.reserve(most);
    save.newItemrotations.reserve(most);
    for (std::size_t i = 0; i < root.childCount(); ++i) {
      Transform& t = *root.child(i);
      const auto* item = t.gameObject().getComponent<Interactable_Item>();
      // Still being placed and not paid for: loading would hand it over as owned.
      if (!item || item->isNew) continue;
      save.newItemStatus.push_back(item->isDisable);
      save.newItemprefabNumbers.push_back(item->prefabNumber);
      if (saving) log("add to prefabNums: " + std::to_string(item->prefabNumber));
      save.newItemlistNumbers.push_back(item->listNumber);
      save.paintUseNum.push_back(item->paintUseNum);
      save.newItemPositions.push_back(triple(t.position()));
      save.newItemrotations.push_back(triple(t.eulerAngles()));
    }
  } else if (saving) {
    reportMissing(Record, "no References.newItems to save");
  }
  return save;
}

bool restoreHouse(const Save& save, const References& refs) {
  if (GameObject* house = refs.house.get()) {
    Transform& root = house->transform();
    std::size_t k = 0;
    for (std::size_t g = 0; g < root.childCount(); ++g) {
      log("house: " + house->describe());
      Transform& group = *root.child(g);
      for (std::size_t c = 0; c < group.childCount(); ++c, ++k) {
        Transform& t = *group.child(c);
        const std::vector<float>* position = savedTriple(save.itemPositions, k);
        const std::vector<float>* angles = savedTriple(save.itemrotations, k);
        if (k >= save.itemStatus.size() || !position || !angles) {
          log("The saved game stops at house item " + std::to_string(k) + " (" + t.gameObject().name() +
              "): the save has no complete entry for it");
          return false;
        }
        auto* item = t.gameObject().getComponent<Interactable_Item>();
        if (!item) continue;
        if (const std::string problem = poseProblem(tripleVec(*position), tripleVec(*angles)); !problem.empty()) {
          log("The saved game skips house item " + std::to_string(k) + " (" + t.gameObject().name() + "): " + problem);
          continue;
        }
        t.setPosition(tripleVec(*position));
        t.setEulerAngles(tripleVec(*angles));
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
