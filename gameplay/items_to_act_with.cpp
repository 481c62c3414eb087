/*
 * Carries out a one-time use of a prop that starts a cut scene. start subscribes it to the
 * notification and switches on its opening set of objects; UseItemWithCutScene then swaps the
 * sets, starts the scene, and either posts "UseItem" or deactivates the player. The UsableTag on
 * the object is the only guard, so it must be present beforehand.
 */
#include "gameplay/items_to_act_with.hpp"

#include "gameplay/references.hpp"
#include "platform/animation.hpp"
#include "platform/log.hpp"
#include "platform/scene_faults.hpp"
#include "services/notification_center.hpp"

namespace renovo::gameplay {

void Items_to_ActWith::start() {
  studio::NotificationCenter::DefaultCenter()->AddObserver(this, "UseItemWithCutScene");
  for (auto& item : enableItemsAtStart)
    if (item) item->setActive(true);
}

void Items_to_ActWith::UseItemWithCutScene() {
  log("UseItemWithCutScene");
  if (!gameObject().compareTag(UsableTag)) return;
  // Dropped before any other work, so a repeated call stops at the check above.
  gameObject().setTag("Untagged");
  gameObject().setLayer(0);
  for (auto& item : disableItems)
    if (item) item->setActive(false);
  // Runs after the disabling loop, so an object in both lists ends up active. Empty entries are
  // skipped.
  for (auto& item : enableItems) {
    if (!item) continue;
    item->setActive(true);
    if (auto* anim = item->getComponent<Animator>()) anim->setEnabled(true);
  }
  log("in UsableWithAction item");
  // Without a scene the use still goes on: the tag is gone and the sets are swapped by now.
  if (actionScene) actionScene->setActive(true);
  else reportMissing("Items_to_ActWith.UseItemWithCutScene", "no actionScene on " + gameObject().name());
  if (isItemEnabler) {
    studio::NotificationCenter::DefaultCenter()->PostNotification(this, "UseItem");
  } else if (References::sharedInstance && References::sharedInstance->player) {
    References::sharedInstance->player->setActive(false);
  } else {
    reportMissing("Items_to_ActWith.UseItemWithCutScene", "no References.player to take away");
  }
  // Left to the end, after the notification has been posted with this component as its sender.
  gameObject().setActive(false);
}

const ClassInfo& Items_to_ActWith::staticClass() {
  static const ClassInfo& info = ClassBuilder<Items_to_ActWith>("Items_to_ActWith")
                                     .field("name", &Items_to_ActWith::name)
                                     .field("disableItems", &Items_to_ActWith::disableItems)
                                     .field("enableItems", &Items_to_ActWith::enableItems)
                                     .field("enableItemsAtStart", &Items_to_ActWith::enableItemsAtStart)
                                     .field("actionScene", &Items_to_ActWith::actionScene)
                                     .field("isItemEnabler", &Items_to_ActWith::isItemEnabler)
                                     .op("UseItemWithCutScene", &Items_to_ActWith::UseItemWithCutScene)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
