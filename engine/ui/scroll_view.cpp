/*
 * Keeps a list's scroll position between 0 and the distance its content hangs below the view. The
 * limit is worked out again on each call, so it follows children that are shown, hidden or
 * resized.
 */
#include <algorithm>

#include "engine/ui/ui_tree.hpp"
#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo {

float ScrollView::maxScroll() const {
  const Rect view = engine::ui::canvasRectOf(gameObject());
  // Starting at the view's own bottom makes content that fits give 0. With the bottom at 100 and a
  // child reaching down to -50, the result is 150.
  float lowest = view.y;
  for (Transform* child : gameObject().transform().children()) {
    const GameObject& c = child->gameObject();
    if (!c.activeSelf()) continue;
    const RectLayout* l = c.getComponent<RectLayout>();
    const Rect r = l ? engine::ui::layoutIn(*l, view) : view;
    lowest = std::min(lowest, r.y);
  }
  return view.y - lowest;
}

float ScrollView::offset() const { return std::clamp(scrollPosition, 0.0f, maxScroll()); }

// Adds to the clamped offset, so a stored 500 with a limit of 150 moves to 130 on a step of -20.
void ScrollView::ScrollBy(float units) { scrollPosition = std::clamp(offset() + units, 0.0f, maxScroll()); }

const ClassInfo& ScrollView::staticClass() {
  static const ClassInfo& info = ClassBuilder<ScrollView>("ScrollView")
                                     .field("scrollPosition", &ScrollView::scrollPosition)
                                     .field("wheelStep", &ScrollView::wheelStep)
                                     .op("ScrollBy", &ScrollView::ScrollBy)
                                     .build();
  return info;
}

}  // namespace renovo
