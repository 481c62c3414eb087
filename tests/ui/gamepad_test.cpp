// The pad on the UI: the pointer that Back turns on, its A clicks, and the canvas's
// shortcuts that press the screen's buttons.
#include <gtest/gtest.h>

#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "platform/ui.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

using engine::GamepadPointer;
using engine::PadButton;

class Gamepad : public ContentWorldTest {
 protected:
  void SetUp() override {
    ContentWorldTest::SetUp();
    input = &engine::InputSystem::of(*world);
    ui = &engine::UiSystem::of(*world);
    ui->attachToFrame();
    canvasObject = make("Canvas");
    canvasObject->addComponent<Canvas>();
    canvasObject->addComponent<CanvasHitTester>();
    dt = static_cast<float>(world->clock().step);
  }
  // A 100 x 100 button centred at `centre` that counts its clicks.
  GameObject* button(const std::string& name, Vec2 centre, int& clicks) {
    GameObject* o = make(name, &canvasObject->transform());
    auto* l = o->addComponent<RectLayout>();
    l->anchorMin = l->anchorMax = {0, 0};
    l->anchoredPosition = centre;
    l->sizeDelta = {100, 100};
    o->addComponent<Image>();
    o->addComponent<Button>()->onClick.addListener([&clicks] { ++clicks; });
    return o;
  }
  void hold(PadButton b, bool down) {
    input->setGamepadButton(static_cast<int>(b), down);
    world->frame();
  }
  void tap(PadButton b) {
    hold(b, true);
    hold(b, false);
  }
  const GamepadPointer& pointer() const { return ui->gamepadPointer(); }

  engine::InputSystem* input = nullptr;
  engine::UiSystem* ui = nullptr;
  GameObject* canvasObject = nullptr;
  float dt = 0;
};

TEST_F(Gamepad, ThePointerStartsMidScreenAndTheStickAndDpadMoveItOnTheScreenOnly) {
  world->frame();
  EXPECT_FALSE(pointer().visible());
  tap(PadButton::Back);
  ASSERT_TRUE(pointer().visible());
  EXPECT_EQ(pointer().position(), Vec2(640, 360));

  struct Move {
    const char* what;
    int axis;
    float value;
    PadButton dpad;  // Guide: no d-pad button held
    Vec2 step;  // pixels in one frame
  };
  const float full = GamepadPointer::kStickSpeed * 720 * dt;
  const float slow = GamepadPointer::kDpadSpeed * 720 * dt;
  for (const Move& m : {Move{"stick right", 0, 1, PadButton::Guide, {full, 0}},
                        Move{"half stick down: a quarter of the speed", 1, -0.5f, PadButton::Guide, {0, -full / 4}},
                        Move{"stick in its dead zone", 0, 0.1f, PadButton::Guide, {0, 0}},
                        Move{"d-pad left", 0, 0, PadButton::DpadLeft, {-slow, 0}},
                        Move{"d-pad up", 0, 0, PadButton::DpadUp, {0, slow}}}) {
    SCOPED_TRACE(m.what);
    const Vec2 before = pointer().position();
    input->setGamepadAxis(m.axis, m.value);
    if (m.dpad != PadButton::Guide) input->setGamepadButton(static_cast<int>(m.dpad), true);
    world->frame();
    input->setGamepadAxis(m.axis, 0);
    if (m.dpad != PadButton::Guide) input->setGamepadButton(static_cast<int>(m.dpad), false);
    EXPECT_NEAR(pointer().position().x - before.x, m.step.x, 1e-3);
    EXPECT_NEAR(pointer().position().y - before.y, m.step.y, 1e-3);
  }
  // Pushed on past the corner, it stops at the screen's edge.
  input->setGamepadAxis(0, -1);
  input->setGamepadAxis(1, 1);
  world->runFrames(200);
  EXPECT_EQ(pointer().position(), Vec2(0, 719));
  input->setGamepadAxis(0, 0);
  input->setGamepadAxis(1, 0);
  tap(PadButton::Back);
  EXPECT_FALSE(pointer().visible());
  // Turned on again, it starts afresh in the middle.
  tap(PadButton::Back);
  EXPECT_EQ(pointer().position(), Vec2(640, 360));
}

TEST_F(Gamepad, AClicksWhatIsUnderThePointerAsTheMouseWould) {
  int clicks = 0;
  GameObject* b = button("Buy", {640, 360}, clicks);
  hold(PadButton::A, true);  // pointer off: A is Jump and clicks nothing
  hold(PadButton::A, false);
  EXPECT_EQ(clicks, 0);

  tap(PadButton::Back);
  hold(PadButton::A, true);
  EXPECT_TRUE(b->getComponent<Button>()->pressed());
  EXPECT_TRUE(pointer().pressing());
  EXPECT_FALSE(input->button("Jump"));
  EXPECT_EQ(clicks, 0);  // a click is on the release
  hold(PadButton::A, false);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->getComponent<Button>()->pressed());

  // Pressed on it and let go off it: no click, as with the mouse.
  hold(PadButton::A, true);
  input->setGamepadAxis(0, 1);
  world->runFrames(30);
  input->setGamepadAxis(0, 0);
  hold(PadButton::A, false);
  EXPECT_EQ(clicks, 1);

  // Leaving pointer mode with A held lets go where the pointer was, so nothing stays pressed.
  input->setGamepadAxis(0, -1);
  world->runFrames(30);
  input->setGamepadAxis(0, 0);
  hold(PadButton::A, true);
  EXPECT_TRUE(b->getComponent<Button>()->pressed());
  tap(PadButton::Back);
  EXPECT_FALSE(b->getComponent<Button>()->pressed());
  EXPECT_FALSE(pointer().pressing());
  EXPECT_EQ(clicks, 2);
  hold(PadButton::A, false);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Gamepad, AShortcutPressesTheFirstBoundButtonThatShowsAndCanBeReached) {
  int hidden = 0, covered = 0, reachable = 0, later = 0, cover = 0;
  GameObject* h = button("Hidden", {100, 100}, hidden);
  h->setActive(false);
  GameObject* c = button("Covered", {300, 100}, covered);
  button("Cover", {300, 100}, cover);  // later sibling, on top
  GameObject* r = button("Reachable", {500, 100}, reachable);
  GameObject* l = button("Later", {700, 100}, later);
  auto* shortcuts = canvasObject->addComponent<GamepadShortcuts>();
  shortcuts->x = {Ref<GameObject>(h), Ref<GameObject>(c), Ref<GameObject>(r), Ref<GameObject>(l)};
  shortcuts->y = {Ref<GameObject>(l)};

  hold(PadButton::X, true);
  EXPECT_TRUE(r->getComponent<Button>()->pressed());
  hold(PadButton::X, false);
  EXPECT_EQ(reachable, 1);
  EXPECT_EQ(hidden + covered + later + cover, 0);

  r->getComponent<Button>()->interactable = false;
  tap(PadButton::X);
  EXPECT_EQ(later, 1);
  tap(PadButton::Y);
  EXPECT_EQ(later, 2);
  // The shortcuts work the same with the pointer on, and B has nothing bound.
  tap(PadButton::Back);
  tap(PadButton::B);
  tap(PadButton::Y);
  EXPECT_EQ(later, 3);
  // A higher canvas that binds the same pad button takes it while its button shows.
  GameObject* top = make("Top");
  top->addComponent<Canvas>()->sortingOrder = 10;
  top->addComponent<CanvasHitTester>();
  int ok = 0;
  GameObject* okButton = button("OK", {900, 500}, ok);
  okButton->transform().setParent(&top->transform(), false);
  top->addComponent<GamepadShortcuts>()->y = {Ref<GameObject>(okButton)};
  tap(PadButton::Y);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(later, 3);
  okButton->setActive(false);
  tap(PadButton::Y);
  EXPECT_EQ(later, 4);

  shortcuts->setEnabled(false);
  tap(PadButton::Y);
  EXPECT_EQ(later, 4);
}

TEST_F(Gamepad, AShortcutHoldsItsPressUntilThePadButtonIsLetGo) {
  GameObject* o = make("Hold", &canvasObject->transform());
  auto* l = o->addComponent<RectLayout>();
  l->anchorMin = l->anchorMax = {0, 0};
  l->anchoredPosition = {900, 200};
  l->sizeDelta = {120, 120};
  o->addComponent<Image>();
  auto* probe = o->addComponent<UiProbe>();
  auto* events = o->addComponent<PointerEvents>();
  events->onPointerDown.addListener([probe] { probe->flag = true; });
  events->onPointerUp.addListener([probe] { probe->flag = false; });
  canvasObject->addComponent<GamepadShortcuts>()->rightStick = {Ref<GameObject>(o)};

  hold(PadButton::RightStick, true);
  EXPECT_TRUE(probe->flag);
  world->runFrames(90);
  EXPECT_TRUE(probe->flag);
  hold(PadButton::RightStick, false);
  EXPECT_FALSE(probe->flag);
}

}  // namespace
}  // namespace renovo::test
