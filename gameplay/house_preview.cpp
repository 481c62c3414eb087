/*
 * Puts a saved house onto a look-only copy, turning parallel lists into poses, hidden items, plain
 * copies and surface materials. House items are matched to their records purely by the order in
 * which the groups and their children are walked, bought objects by index, and walls and floors by
 * their place in the preview's lists. Saved poses go through placeAt, which refuses unusable ones
 * and carries the rest into the copy's frame. The finishes come from the settings store and not
 * from the save, so the two public calls do not depend on each other's order.
 */
#include "gameplay/house_preview.hpp"

#include <cstddef>
#include <optional>
#include <string>

#include "gameplay/catalogues.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/save_limits.hpp"
#include "gameplay/surface_finish.hpp"
#include "platform/math.hpp"
#include "platform/rendering.hpp"

namespace renovo::gameplay {

namespace {

// A saved world pose, or false when it is none a house can have (the game skips those).
bool placeAt(Transform& t, const HousePreview& preview, const std::optional<Vec3>& position,
             const std::optional<Vec3>& angles) {
  // These checks come before the transform is touched, so a refused pose leaves the object where
  // it was.
  if (!position || !angles || !poseProblem(*position, *angles).empty()) return false;
  const Vec3 p = *position;
  const Quat q = eulerToQuat(*angles);
  // With a frame at (10, 0, 0), unturned and unscaled, a saved (2, 0, 3) lands at (12, 0, 3). The
  // frame's rotation stands on the left because the saved turn is relative to the frame.
  if (preview.frame) t.setPositionAndRotation(preview.frame->transformPoint(p), preview.frame->rotation() * q);
  else t.setPositionAndRotation(p, q);
  return true;
}

void showHouseItems(const Save& save, const HousePreview& preview) {
  if (!preview.house) return;
  std::size_t k = 0;
  for (Transform* group : preview.house->children())
    for (Transform* item : group->children()) {
      const std::optional<Vec3> position = savedTriple(save.itemPositions, k);
      const std::optional<Vec3> angles = savedTriple(save.itemrotations, k);
      if (k >= save.itemStatus.size() || !position || !angles) return;
      if (placeAt(*item, preview, position, angles) && save.itemStatus[k]) item->gameObject().setActive(false);
      // Counts on across groups and past refused poses, which keeps later items on their own
      // records: after a first group of 3 items, the second group's first item reads record 3.
      ++k;
    }
}

void showBoughtObjects(const Save& save, const HousePreview& preview) {
  if (!preview.newItems) return;
  for (std::size_t i = 0; i < save.newItemStatus.size() && i < MaxBoughtObjects; ++i) {
    if (i >= save.newItemlistNumbers.size() || i >= save.newItemprefabNumbers.size() || i >= save.paintUseNum.size())
      return;
    // Sold, or a paint bucket drawn empty: the game does not show it either.
    if (save.newItemStatus[i] || save.paintUseNum[i] == Interactable_Item::PaintUses) continue;
    const auto made = elementAt(templatesIn(preview, save.newItemlistNumbers[i]).list, save.newItemprefabNumbers[i]);
    if (!made) continue;
    GameObject* copy = plainCopy(made->root(), *preview.newItems);
    // The copy still has its template's local pose at this point, so one that cannot be placed is
    // hidden instead of being left standing there.
    if (!placeAt(copy->transform(), preview, savedTriple(save.newItemPositions, i), savedTriple(save.newItemrotations, i)))
      copy->setActive(false);
  }
}

void showFinishes(SettingsStore& store, Surface surface, const std::vector<GameObject*>& surfaces,
                  const std::vector<std::shared_ptr<Material>>& paints,
                  const std::vector<std::shared_ptr<Material>>& own) {
  for (std::size_t j = 0; j < surfaces.size(); ++j) {
    const SurfaceFinish finish = readSurfaceFinish(store, surface, static_cast<int>(j));
    if (finish.changed != 1 || !surfaces[j]) continue;
    auto* look = surfaces[j]->getComponent<MeshRenderer>();
    // Type 0 picks from the paints that walls and floors share, any other type from the surface's
    // own list.
    auto m = elementAt(finish.type != 0 ? own : paints, finish.number);
    if (look && m) showFinish(surface, *look, m);
  }
}

}  // namespace

void showSavedHouse(const Save& save, const HousePreview& preview) {
  showHouseItems(save, preview);
  showBoughtObjects(save, preview);
}

void showSavedFinishes(SettingsStore& store, const HousePreview& preview) {
  showFinishes(store, Surface::Wall, preview.walls, preview.paintMats, preview.wallPaperMats);
  showFinishes(store, Surface::Floor, preview.floors, preview.paintMats, preview.floorTilesMats);
}

GameObject* plainCopy(const GameObject& original, Transform& parent) {
  GameObject* copy = GameObject::create(original.name());
  Transform& t = copy->transform();
  t.setParent(&parent, false);
  const Transform& from = original.transform();
  t.setLocalPosition(from.localPosition());
  t.setLocalRotation(from.localRotation());
  t.setLocalScale(from.localScale());
  copy->setActive(original.activeSelf());
  if (const auto* look = original.getComponent<MeshRenderer>()) {
    auto* shown = copy->addComponent<MeshRenderer>();
    shown->setMesh(look->mesh());
    shown->setSharedMaterials(look->sharedMaterials());
    shown->setEnabled(look->enabled());
  }
  // Children are copied under the new object, so their local poses keep the same meaning as in the
  // original tree.
  for (const Transform* c : from.children()) plainCopy(c->gameObject(), t);
  return copy;
}

}  // namespace renovo::gameplay
