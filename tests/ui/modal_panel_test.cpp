// Canvases in sorting layers, and a modal panel that takes all input while it shows: the
// game's buttons, pad shortcuts, touch controls and Input reads beneath get nothing.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/ui_tree.hpp"
#include "platform/input.hpp"
#include "platform/ui.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

using engine::PadButton;

class Modal : public ContentWorldTest {
 protected:
  void SetUp() override {
    ContentWorldTest::SetUp();
    input = &engine::InputSystem::of(*world);
    ui = &engine::UiSystem::of(*world);
    ui->attachToFrame();
    // The game's canvas, raised as the ad countdown raises it.
    game = canvas("Game", SortingLayer::Default, 32767);
    pause = button(game, "Pause", {1200, 660}, pauses);
    game->addComponent<GamepadShortcuts>()->start = {Ref<GameObject>(pause)};
    // An ad over it: a card with a close button right where Pause is, and nothing else.
    ad = canvas("Ad", SortingLayer::Ads, 0);
    card = make("Card", &ad->transform());
    place(card, {900, 500}, {760, 440});
    card->addComponent<Image>();
    close = button(card, "Close", {680, 400}, closes);
    card->addComponent<ModalPanel>();
    ad->addComponent<GamepadShortcuts>()->b = {Ref<GameObject>(close)};
  }
  GameObject* canvas(const std::string& name, SortingLayer layer, int order) {
    GameObject* c = make(name);
    auto* canvas = c->addComponent<Canvas>();
    canvas->sortingLayer = layer;
    canvas->sortingOrder = order;
    c->addComponent<CanvasHitTester>();
    return c;
  }
  void place(GameObject* o, Vec2 centre, Vec2 size) {
    auto* l = o->addComponent<RectLayout>();
    l->anchorMin = l->anchorMax = {0, 0};
    l->anchoredPosition = centre;
    l->sizeDelta = size;
  }
  // A 100 x 100 button; `centre` from its parent's bottom left.
  GameObject* button(GameObject* parent, const std::string& name, Vec2 centre, int& clicks) {
    GameObject* o = make(name, &parent->transform());
    place(o, centre, {100, 100});
    o->addComponent<Image>();
    o->addComponent<Button>()->onClick.addListener([&clicks] { ++clicks; });
    return o;
  }
  void click(Vec2 p) {
    ui->pointerDown(-1, p);
    ui->pointerUp(-1, p);
  }
  void tap(PadButton b) {
    input->setGamepadButton(static_cast<int>(b), true);
    world->frame();
    input->setGamepadButton(static_cast<int>(b), false);
    world->frame();
  }

  engine::InputSystem* input = nullptr;
  engine::UiSystem* ui = nullptr;
  GameObject *game = nullptr, *pause = nullptr, *ad = nullptr, *card = nullptr, *close = nullptr;
  int pauses = 0, closes = 0;
};

TEST_F(Modal, CanvasesSortByLayerFirstThenByOrder) {
  GameObject* alert = canvas("Alert", SortingLayer::Alerts, -100);
  GameObject* low = canvas("Low", SortingLayer::Default, 5);
  std::vector<GameObject*> order;
  for (Canvas* c : engine::ui::rootCanvasesInOrder()) order.push_back(&c->gameObject());
  EXPECT_EQ(order, (std::vector<GameObject*>{low, game, ad, alert}));
  // Where the close button lies over Pause, the click is the close button's.
  EXPECT_EQ(EventSystem::hitTest({1180, 640}), close);
}

TEST_F(Modal, WhileItShowsNothingBeneathGetsInputAndOnceGoneAllDoes) {
  struct Case {
    const char* what;
    std::function<void()> hide;
    bool cardShows;  // then it still covers Pause, which Start passes over
  };
  for (const Case& c : {Case{"the panel's object goes inactive", [this] { card->setActive(false); }, false},
                        Case{"the panel is switched off", [this] { card->getComponent<ModalPanel>()->setEnabled(false); }, true},
                        Case{"its canvas is switched off", [this] { ad->getComponent<Canvas>()->setEnabled(false); }, false}}) {
    SCOPED_TRACE(c.what);
    card->setActive(true);
    card->getComponent<ModalPanel>()->setEnabled(true);
    ad->getComponent<Canvas>()->setEnabled(true);
    pauses = closes = 0;
    ASSERT_EQ(EventSystem::shownModal(), card->getComponent<ModalPanel>());
    EXPECT_TRUE(EventSystem::isHeldByModal(*pause));
    EXPECT_FALSE(EventSystem::isHeldByModal(*close));

    // A pointer beside the card: nowhere, neither the game's button nor the touch controls.
    const Vec2 bottomLeft{60, 60};
    GameObject* under = button(game, "Under", bottomLeft, pauses);
    click(bottomLeft);
    ui->pointerDown(3, {300, 150});
    EXPECT_FALSE(ui->touchControls().owns(3));
    ui->pointerUp(3, {300, 150});
    // The game's pad shortcut, and its first-person reads.
    tap(PadButton::Start);
    input->setKey(KeyCode::W, true);
    input->addMouseDelta(40, 0);
    world->frame();
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 0);
    EXPECT_EQ(Input::getAxis("Mouse X"), 0);
    EXPECT_FALSE(Input::getKey(KeyCode::W));
    EXPECT_EQ(pauses, 0);
    // The panel's own buttons work, by pointer and pad.
    click({1180, 640});
    tap(PadButton::B);
    EXPECT_EQ(closes, 2);

    c.hide();
    EXPECT_EQ(EventSystem::shownModal(), nullptr);
    EXPECT_FALSE(EventSystem::isHeldByModal(*pause));
    world->frame();
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 1);
    EXPECT_TRUE(Input::getKey(KeyCode::W));
    input->setKey(KeyCode::W, false);
    click(bottomLeft);
    tap(PadButton::Start);
    EXPECT_EQ(pauses, c.cardShows ? 1 : 2);
    ui->pointerDown(3, {300, 150});
    EXPECT_TRUE(ui->touchControls().owns(3)) << "no UI there now: the joystick takes the finger";
    ui->pointerUp(3, {300, 150});
    destroy(under);
    world->frame();
  }
}

TEST_F(Modal, TheTopmostShownPanelWinsAndCanvasesAboveItStillGetInput) {
  // An alert's panel above the ad's: the ad's close button is beneath it now.
  GameObject* alert = canvas("Alert", SortingLayer::Alerts, 0);
  GameObject* view = make("View", &alert->transform());
  view->addComponent<RectLayout>()->stretchToParent();
  view->addComponent<Image>();
  int oks = 0;
  button(view, "OK", {640, 200}, oks);
  view->addComponent<ModalPanel>();
  EXPECT_EQ(EventSystem::shownModal(), view->getComponent<ModalPanel>());
  EXPECT_TRUE(EventSystem::isHeldByModal(*close));
  click({640, 200});
  click({1180, 640});
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(closes, 0);
  // A notice above the ad that holds no panel takes clicks over it, and the ad the rest.
  destroy(alert);
  GameObject* notice = canvas("Notice", SortingLayer::Alerts, 0);
  int notes = 0;
  button(notice, "Note", {640, 200}, notes);
  click({640, 200});
  click({1180, 640});
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(EventSystem::isHeldByModal(*notice));
}

}  // namespace
}  // namespace renovo::test
