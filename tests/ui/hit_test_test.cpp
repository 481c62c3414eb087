/*
 * Checks which object a screen point lands on, and what a press at that point then does. The
 * fixture builds canvases and image squares; the first three tests ask EventSystem::hitTest
 * directly, while the last two drive UiSystem with pointerDown, pointerMove and pointerUp, where
 * the id ties a move or release to its press. No test here runs a frame, so a change of sorting
 * order, active state or enabled state must count at once.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_system.hpp"
#include "platform/ui.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

class HitTest : public ContentWorldTest {
 protected:
  GameObject* canvas(const std::string& name, int order, bool tester = true) {
    GameObject* c = make(name);
    c->addComponent<Canvas>()->sortingOrder = order;
    if (tester) c->addComponent<CanvasHitTester>();
    return c;
  }
  // A 200 x 200 square centred at (x, y) with an image.
  GameObject* square(GameObject* parent, const std::string& name, Vec2 centre) {
    GameObject* o = make(name, &parent->transform());
    auto* l = o->addComponent<RectLayout>();
    // Both anchors sit at the parent's bottom left, so `centre` counts from there: {100, 100}
    // inside another square is that square's own centre.
    l->anchorMin = l->anchorMax = {0, 0};
    l->anchoredPosition = centre;
    l->sizeDelta = {200, 200};
    o->addComponent<Image>();
    return o;
  }
};

TEST_F(HitTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
  GameObject* low = canvas("low", 0);
  GameObject* a = square(low, "a", {300, 300});
  // a spans x 200 to 400 and b 300 to 500, so 250 lies in a alone and 350 in both.
  GameObject* b = square(low, "b", {400, 300});
  EXPECT_EQ(EventSystem::hitTest({250, 300}), a);
  EXPECT_EQ(EventSystem::hitTest({350, 300}), b);  // overlap: b comes later
  EXPECT_EQ(EventSystem::hitTest({900, 300}), nullptr);
  GameObject* high = canvas("high", 5);
  GameObject* c = square(high, "c", {300, 300});
  EXPECT_EQ(EventSystem::hitTest({350, 300}), c);
  high->getComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(EventSystem::hitTest({350, 300}), b);
  // A child sits on top of its parent.
  GameObject* child = square(a, "child", {100, 100});
  // The child covers the same 200 to 400 as a, and x 200 is their left edge, so an edge counts as
  // inside.
  EXPECT_EQ(EventSystem::hitTest({200, 300}), child);
}

TEST_F(HitTest, NonInteractableControlsAndNonTargetsAreSkipped) {
  GameObject* c = canvas("c", 0);
  GameObject* under = square(c, "under", {300, 300});
  GameObject* button = square(c, "button", {300, 300});
  auto* b = button->addComponent<Button>();
  GameObject* label = make("label", &button->transform());
  label->addComponent<RectLayout>()->stretchToParent();
  label->addComponent<Text>()->text = "Buy";
  EXPECT_EQ(EventSystem::hitTest({300, 300}), label);  // a label on a button: the button's part
  b->interactable = false;
  // Switching the button off takes its label out as well, so the point falls through both to the
  // square behind.
  EXPECT_EQ(EventSystem::hitTest({300, 300}), under);
  b->interactable = true;
  label->getComponent<Text>()->raycastTarget = false;
  EXPECT_EQ(EventSystem::hitTest({300, 300}), button);
  button->setActive(false);
  EXPECT_EQ(EventSystem::hitTest({300, 300}), under);
}

TEST_F(HitTest, OnlyCanvasesWithAnEnabledHitTesterTakePointers) {
  GameObject* c = canvas("c", 0, false);
  square(c, "a", {300, 300});
  EXPECT_EQ(EventSystem::hitTest({300, 300}), nullptr);
  auto* tester = c->addComponent<CanvasHitTester>();
  EXPECT_NE(EventSystem::hitTest({300, 300}), nullptr);
  tester->setEnabled(false);
  EXPECT_EQ(EventSystem::hitTest({300, 300}), nullptr);
}

TEST_F(HitTest, AClickNeedsTheReleaseOverThePressedButton) {
  GameObject* c = canvas("c", 0);
  GameObject* button = square(c, "button", {300, 300});
  auto* b = button->addComponent<Button>();
  int clicks = 0;
  b->onClick.addListener([&] { ++clicks; });
  auto& ui = engine::UiSystem::of(*world);
  ui.pointerDown(-1, {300, 300});
  EXPECT_TRUE(b->pressed());
  // The release need not be where the press was: 10 units up is still within the button's 200 to
  // 400.
  ui.pointerUp(-1, {300, 310});
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(clicks, 1);
  ui.pointerDown(-1, {300, 300});
  ui.pointerUp(-1, {900, 600});  // dragged off
  EXPECT_EQ(clicks, 1);
  // A finger presses it just the same.
  ui.pointerDown(7, {250, 250});
  ui.pointerUp(7, {250, 250});
  EXPECT_EQ(clicks, 2);
}

TEST_F(HitTest, APressThatMissesTheUiGoesToTheTouchControls) {
  canvas("c", 0);
  auto& ui = engine::UiSystem::of(*world);
  auto& touch = ui.touchControls();
  EXPECT_FALSE(touch.visible());
  const auto layout = engine::TouchControls::layoutFor({1280, 720});
  // The canvas holds no elements, so the press finds no UI and goes on to the touch controls,
  // which show from this first touch.
  ui.pointerDown(1, layout.jumpCentre);
  EXPECT_TRUE(touch.visible());
  EXPECT_TRUE(touch.jumpHeld());
  EXPECT_FALSE(ui.isPointerOverUi(1));
  ui.pointerDown(2, layout.joystickCentre);
  // Finger 1 still holds jump while finger 2 pulls to twice the radius; the knob counts in radii,
  // so 2 is cut to 1.
  ui.pointerMove(2, layout.joystickCentre + Vec2(layout.joystickRadius * 2, 0));
  EXPECT_NEAR(touch.knob().x, 1, 1e-5);  // held at the rim
  ui.pointerUp(2, layout.joystickCentre);
  EXPECT_EQ(touch.knob(), Vec2(0, 0));
  ui.pointerUp(1, layout.jumpCentre);
  EXPECT_FALSE(touch.jumpHeld());
}

}  // namespace
}  // namespace renovo::test
