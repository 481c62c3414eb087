/*
 * Opens or shuts an object, through its Animator if it has one and otherwise by turning it about
 * y. OpenItem sets up the turn and update advances it frame by frame. A nonzero id also ties the
 * object to the "UseItem" notification and makes it lose its tag on use.
 */
#include "gameplay/items_to_open.hpp"

#include <algorithm>

#include "platform/animation.hpp"
#include "platform/log.hpp"
#include "platform/text.hpp"
#include "services/notification_center.hpp"

namespace renovo::gameplay {

void Items_to_Open::start() {
  if (id != 0) studio::NotificationCenter::DefaultCenter()->AddObserver(this, "UseItem");
}

void Items_to_Open::OpenItem() {
  if (id != 0) gameObject().setTag("Untagged");
  if (auto* anim = getComponent<Animator>()) {
    anim->setEnabled(true);
  } else {
    // No animation of its own: swing from where it stands to open, or back to shut.
    start_ = transform().localEulerAngles().y;
    // isOpen changes only when a swing ends, so a call in mid-swing keeps the same target and
    // starts again from the current angle.
    end = isOpen ? 0 : OpenAngle;
    counter = 0;
    lerpStart = true;
  }
  if (id != 0) studio::NotificationCenter::DefaultCenter()->PostNotification(this, "UseItem");
}

void Items_to_Open::update() {
  if (!lerpStart) return;
  if (counter >= 1) {
    lerpStart = false;
    isOpen = end == OpenAngle;
    isClose = !isOpen;
    return;
  }
  // Closing from 80 with counter at 0.25 gives 80 + 0.25 * (0 - 80) = 60.
  const float angle = start_ + std::clamp(counter, 0.0f, 1.0f) * (end - start_);
  log(toText(angle));
  Vec3 euler = transform().localEulerAngles();
  euler.y = angle;
  transform().setLocalEulerAngles(euler);
  // Per frame, not per second: a swing takes 20 frames whatever the frame rate.
  counter += SwingStep;
}

const ClassInfo& Items_to_Open::staticClass() {
  static const ClassInfo& info = ClassBuilder<Items_to_Open>("Items_to_Open")
                                     .field("name", &Items_to_Open::name)
                                     .field("isOpen", &Items_to_Open::isOpen)
                                     .field("isClose", &Items_to_Open::isClose)
                                     .field("id", &Items_to_Open::id)
                                     .op("OpenItem", &Items_to_Open::OpenItem)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
